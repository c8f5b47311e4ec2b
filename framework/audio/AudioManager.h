#pragma once

#include "framework/audio/AudioDataModel.h"
#include "framework/singleton/ClassSingleton.h"

#include "engine/core/GameObject.h"

#include <map>
#include <memory>

namespace Engine {
class AudioClip;
class AudioMixer;
class GameObject;
}  // namespace Engine

namespace Vorel::Audio {

class AbsSource;
class AudioSourceAbsController;
class BGMSource;
class IAudioSource;

/// Plays sounds by id from the sound table: music on one long-lived player, effects on pooled
/// players that follow the object they were started on. Volumes go to the main mixer's three
/// exposed parameters; the settings' music and sound switches decide them.
class AudioManager : public ClassSingleton<AudioManager> {
 public:
  static constexpr const char* MAIN_MIXER_PATH = "Audio/Mixer/MainMixer";

  /// The three volumes (0..1), written to the main mixer in decibels as they are set.
  class AudioSetter {
   public:
    static constexpr float MIXER_MIN = -80.0f;
    static constexpr float SETVOLUME_MIN = -40.0f;
    static constexpr float SETVOLUME_MAX = 0.0f;

    /// 0 is silence (-80 dB); otherwise a line from -40 dB at 0 to 0 dB at 1 (0.7 is -12 dB).
    static float ToRaw(float volume);

    void Init(Engine::AudioMixer* mixer, bool music, bool sound);
    float MainVolume() const { return m_mainVolume; }
    void MainVolume(float value);
    float BGVolume() const { return m_BGVolume; }
    void BGVolume(float value);
    float SoundEffectVolume() const { return m_soundEffectVolume; }
    void SoundEffectVolume(float value);

   private:
    void Write(const char* parameter, float volume);

    Engine::AudioMixer* mixer_ = nullptr;
    float m_mainVolume = 1.0f;
    float m_BGVolume = 1.0f;
    float m_soundEffectVolume = 0.7f;
  };

  AudioManager();
  ~AudioManager();

  static AudioSetter& Setter();

  /// Plays sound `id` on `gameObject` (may be none): the music handle for music, an effect
  /// handle for effects. Throws std::out_of_range for an id the table lacks and
  /// std::invalid_argument for a row whose type is neither flat nor positional.
  std::shared_ptr<AbsSource> Play(Engine::GameObject* gameObject, int id);
  /// The music handle; throws MissingReferenceException ("当前没有播放BGM") when no music plays.
  std::shared_ptr<BGMSource> BgmSource();

  /// Follows the settings' switches: music off silences the music at once, sound off the
  /// effects; switching on again sets full volume (called each frame after the late hooks).
  void FollowSettings();

 private:
  /// Builds (or, in a new runtime, rebuilds) the mixers' volumes, the two kinds and the pool.
  void EnsureCreated();

  std::map<int, std::shared_ptr<Engine::AudioClip>> m_dic_Id2Clip;
  std::map<int, std::shared_ptr<AudioDataModel>> m_dic_Id2Model;
  std::map<int, std::shared_ptr<AudioSourceAbsController>> m_dic_type2IAS;
  std::shared_ptr<Engine::AudioMixer> m_main_mixer;
  std::shared_ptr<BGMSource> m_bgmSource;
  Engine::Ref<Engine::GameObject> watcher_;
  bool musicOn_ = true;
  bool soundOn_ = true;
};

}  // namespace Vorel::Audio
