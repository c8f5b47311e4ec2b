/*
 * Turns a sound id into its table row and clip, keeps both for later calls, and passes the clip to
 * the flat or positional controller as music or as an effect. Play builds the controllers, the
 * pool and the volumes on first use, and again once the 2D root object is gone. A component on
 * that root then calls FollowSettings every frame, which turns changed switches into mixer volumes
 * through one shared setter.
 */
#include "framework/audio/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/audio/AudioDataController.h"
#include "framework/audio/AudioErrors.h"
#include "framework/audio/AudioSourceAbsController.h"
#include "framework/audio/AudioSources.h"
#include "framework/audio/SoundEffectPlayerMonoController.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Vorel::Audio {

namespace {

constexpr int32_t kBG = static_cast<int32_t>(ESoundType::BG);
constexpr int32_t kEffectBits = static_cast<int32_t>(ESoundType::_effect);

// A setting without a getter counts as on.
bool SettingOn(const std::function<bool()>& get) { return !get || get(); }

/// Carries the manager's per-frame work on the persistent audio root: the settings' switches.
class AudioSettingsWatch : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kLateUpdate; }
  void LateUpdate() override { AudioManager::GetInstance()->FollowSettings(); }
};

}  // namespace

// ----- AudioSetter -----

float AudioManager::AudioSetter::ToRaw(float volume) {
  // Zero is a special case because the line below would give -40 dB, which is quiet but not
  // silent. For example, 0.5 gives 0.5 * 40 - 40 = -20 dB.
  if (volume == 0.0f) return MIXER_MIN;
  return volume * (SETVOLUME_MAX - SETVOLUME_MIN) + SETVOLUME_MIN;
}

void AudioManager::AudioSetter::Init(Engine::AudioMixer* mixer, bool music, bool sound) {
  // The mixer must be stored before the volumes are set, since Write does nothing without one.
  // Volumes set before this call are replaced here.
  mixer_ = mixer;
  MainVolume(1.0f);
  BGVolume(music ? 1.0f : 0.0f);
  SoundEffectVolume(sound ? 0.7f : 0.0f);
}

void AudioManager::AudioSetter::MainVolume(float value) {
  m_mainVolume = std::clamp(value, 0.0f, 1.0f);
  Write("MainVolume", m_mainVolume);
}

void AudioManager::AudioSetter::BGVolume(float value) {
  m_BGVolume = std::clamp(value, 0.0f, 1.0f);
  Write("BGMVolume", m_BGVolume);
}

void AudioManager::AudioSetter::SoundEffectVolume(float value) {
  m_soundEffectVolume = std::clamp(value, 0.0f, 1.0f);
  Write("SoundEffectVolume", m_soundEffectVolume);
}

void AudioManager::AudioSetter::Write(const char* parameter, float volume) {
  if (mixer_) mixer_->SetFloat(parameter, ToRaw(volume));
}

// ----- AudioManager -----

AudioManager::AudioManager() : m_main_mixer(Engine::AudioMixer::Load(MAIN_MIXER_PATH)) {}

AudioManager::~AudioManager() = default;

AudioManager::AudioSetter& AudioManager::Setter() {
  static AudioSetter setter;
  return setter;
}

void AudioManager::EnsureCreated() {
  // The reference is to the 2D root, so it turns empty when that object goes, and everything below
  // is then built anew.
  if (watcher_) return;  // the objects of this runtime are alive
  const AudioGameData& data = AudioDataController::GameData();
  musicOn_ = SettingOn(data.GetMusicValue);
  soundOn_ = SettingOn(data.GetSoundValue);
  Setter().Init(m_main_mixer.get(), musicOn_, soundOn_);

  m_dic_Id2Clip.clear();
  m_dic_Id2Model.clear();
  // Must come before the controllers are created: Reset clears the pool's parent object, which
  // each Create sets.
  SoundEffectPlayerMonoController::GetInstance()->Reset();
  auto flat = std::make_shared<AudioSource2DController>();
  flat->Create();
  auto positional = std::make_shared<AudioSource3DController>();
  positional->Create();  // last, so the pool's players live under the 3D root
  m_dic_type2IAS = {{static_cast<int>(ESoundType::_2D), flat}, {static_cast<int>(ESoundType::_3D), positional}};
  m_bgmSource = std::make_shared<BGMSource>();
  watcher_ = flat->Root();
  flat->Root()->AddComponent<AudioSettingsWatch>();
}

std::shared_ptr<AbsSource> AudioManager::Play(Engine::GameObject* gameObject, int id) {
  EnsureCreated();
  if (!m_dic_Id2Clip.contains(id)) {
    auto clip = AudioDataController::GetAudioClipById(id);  // throws for an unknown id: nothing stored
    // The row is stored before the clip because the check above looks only at the clip map; a clip
    // found there therefore has its row too.
    m_dic_Id2Model[id] = AudioDataController::GetAudioData(id);
    m_dic_Id2Clip[id] = std::move(clip);
  }
  const auto& row = m_dic_Id2Model.at(id);
  const int32_t type = static_cast<int32_t>(row->SoundType);
  // Clearing the high bits leaves the spatial kind. Type 18 (16 + 2) gives 2, the positional
  // controller, and its 16 bit then selects music; type 33 (32 + 1) gives 1 and plays as a flat
  // effect, as does a plain 1.
  const auto controller = m_dic_type2IAS.find(type & ~kEffectBits);
  if (controller == m_dic_type2IAS.end()) {
    throw std::invalid_argument("sound " + std::to_string(id) + " has type " + std::to_string(type) +
                                ", neither flat (1) nor positional (2)");
  }
  if (type & kBG) {
    m_bgmSource = controller->second->PlayBackGround(gameObject, m_dic_Id2Clip[id], m_bgmSource, row->Loop);
    return m_bgmSource;
  }
  return controller->second->PlaySoundEffect(gameObject, m_dic_Id2Clip[id], row->Loop);
}

std::shared_ptr<BGMSource> AudioManager::BgmSource() {
  // The flag is set by BGMSource::Stop and cleared when music starts, so paused music still has a
  // handle here.
  if (!m_bgmSource || m_bgmSource->Destroyed) throw MissingReferenceException("当前没有播放BGM");
  return m_bgmSource;
}

void AudioManager::FollowSettings() {
  const AudioGameData& data = AudioDataController::GameData();
  const bool music = SettingOn(data.GetMusicValue);
  const bool sound = SettingOn(data.GetSoundValue);
  // Volumes are written only when a switch flips, so a volume set through Setter() stays until
  // then.
  if (music != musicOn_) Setter().BGVolume(music ? 1.0f : 0.0f);
  if (sound != soundOn_) Setter().SoundEffectVolume(sound ? 1.0f : 0.0f);
  musicOn_ = music;
  soundOn_ = sound;
}

}  // namespace Vorel::Audio
