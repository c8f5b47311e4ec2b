/*
 * Builds the object tree of one spatial kind and plays music and effects on it. Create makes a
 * lasting root with one music source and a parent object for effect players. Music reuses that
 * single source and the caller's handle, while each effect takes a player from the shared pool,
 * which is given an audio source on its first use. The 2D and 3D subclasses supply only names,
 * mixer groups and spatial settings.
 */
#include "framework/audio/AudioSourceAbsController.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/audio/AudioExtension.h"
#include "framework/audio/AudioSources.h"
#include "framework/audio/SoundEffectPlayer.h"
#include "framework/audio/SoundEffectPlayerMonoController.h"

namespace Vorel::Audio {

void AudioSourceAbsController::Create() {
  // The mixers come first because InitBGM dereferences the music mixer to find its group.
  LoadResource();
  Engine::GameObject* parent = CreateParent();
  root_ = parent;
  InitBGM(parent);
  InitSoundEffect(parent);
}

void AudioSourceAbsController::LoadResource() {
  m_bg_mixer = Engine::AudioMixer::Load(BG_MIXER_PATH);
  m_soundEffect_mixer = Engine::AudioMixer::Load(SOUND_EFFECT_MIXER_PATH);
}

Engine::GameObject* AudioSourceAbsController::CreateParent() {
  Engine::GameObject* parent = Engine::NewGameObject("AudioPlayer");
  parent->SetName(parent->Name() + RootSuffix());
  // Keeps the root through scene loads, and with it the music source and the pooled players below
  // it.
  Engine::DontDestroyOnLoad(parent);
  return parent;
}

void AudioSourceAbsController::InitBGM(Engine::GameObject* parent) {
  Engine::GameObject* player = Engine::NewGameObject("BGMPlayer");
  player->GetTransform().SetParent(&parent->GetTransform(), false);
  auto* source = player->AddComponent<Engine::AudioSource>();
  source->SetOutputAudioMixerGroup(AudioExtension::FindGroup(*m_bg_mixer, BGM_FULL_NAME()));
  ConfigureBGM(*source);
  m_bgm = source;
}

void AudioSourceAbsController::InitSoundEffect(Engine::GameObject* parent) {
  Engine::GameObject* effects = Engine::NewGameObject("SoundEffect");
  effects->GetTransform().SetParent(&parent->GetTransform(), false);
  m_SoundEffect_Parent = effects;
  // The pool holds a single parent, so the controller created last decides where new players are
  // placed.
  SoundEffectPlayerMonoController::GetInstance()->soundEffectParent = effects;
}

std::shared_ptr<BGMSource> AudioSourceAbsController::PlayBackGround(Engine::GameObject*, std::shared_ptr<Engine::AudioClip> clip,
                                                                    std::shared_ptr<BGMSource> bgmSource, bool loop) {
  // Music never moves, so the object asked for is not used.
  bgmSource->Stop();
  // Stop() has just set this flag, so it is cleared only afterwards. Stop() also acts on the
  // handle's old source, which may belong to the other kind, so it has to run before Source is
  // replaced below; otherwise 2D music would go on under new 3D music.
  bgmSource->Destroyed = false;
  Engine::AudioSource* source = m_bgm.Get();
  source->SetClip(std::move(clip));
  source->SetLoop(loop);
  bgmSource->Source = source;
  source->Play();
  return bgmSource;
}

std::shared_ptr<SoundEffectSource> AudioSourceAbsController::PlaySoundEffect(Engine::GameObject* gameObject,
                                                                             std::shared_ptr<Engine::AudioClip> clip, bool loop) {
  // GetPlayer hands the player over as Awaking, the state that Play below requires.
  SoundEffectPlayer* player =
      SoundEffectPlayerMonoController::GetInstance()->GetPlayer(gameObject ? &gameObject->GetTransform() : nullptr);
  if (!player->init) {
    // A pooled player keeps these settings for good, whichever kind takes it later.
    auto* source = player->GetGameObject()->AddComponent<Engine::AudioSource>();
    ConfigureSoundEffect(*source);
    source->SetOutputAudioMixerGroup(AudioExtension::FindGroup(*m_soundEffect_mixer, SOUND_EFFECT_FULL_NAME()));
    player->Init(source);
  }
  auto source = player->Play(std::move(clip));
  // Play creates the handle, so the flag can only be set now. It is read when the pass ends;
  // looping is done by starting the clip again, not by the audio source's own loop setting.
  source->loop = loop;
  return source;
}

void AudioSource2DController::ConfigureBGM(Engine::AudioSource& source) const { source.SetSpatialBlend(0.0f); }
void AudioSource2DController::ConfigureSoundEffect(Engine::AudioSource& source) const { source.SetSpatialBlend(0.0f); }

void AudioSource3DController::ConfigureBGM(Engine::AudioSource& source) const {
  source.SetSpatialBlend(1.0f);
  source.SetMinDistance(10.0f);
  source.SetMaxDistance(50.0f);
}

// Effects use a much shorter range than music: 0.3 to 20 here against 10 to 50 above.
void AudioSource3DController::ConfigureSoundEffect(Engine::AudioSource& source) const {
  source.SetSpatialBlend(1.0f);
  source.SetMinDistance(0.3f);
  source.SetMaxDistance(20.0f);
}

}  // namespace Vorel::Audio
