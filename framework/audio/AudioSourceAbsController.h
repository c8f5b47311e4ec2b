#pragma once

#include "framework/audio/IAudioSource.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

#include <memory>
#include <string>

namespace Engine {
class AudioMixer;
class AudioSource;
class GameObject;
class Transform;
}  // namespace Engine

namespace Vorel::Audio {

/// The part the flat and the positional kind share: a root object kept across scenes with a
/// music player and the parent of the effect players; music and effect mixers.
class AudioSourceAbsController : public IAudioSource {
 public:
  static constexpr const char* BG_MIXER_PATH = "Audio/Mixer/BGMixer";
  static constexpr const char* SOUND_EFFECT_MIXER_PATH = "Audio/Mixer/SoundEffectMixer";

  /// Loads the mixers and builds the objects (call once, after construction).
  void Create();

  virtual std::string BGM_FULL_NAME() const = 0;
  virtual std::string SOUND_EFFECT_FULL_NAME() const = 0;

  std::shared_ptr<BGMSource> PlayBackGround(Engine::GameObject* gameObject, std::shared_ptr<Engine::AudioClip> clip,
                                            std::shared_ptr<BGMSource> bgmSource, bool loop) override;
  std::shared_ptr<SoundEffectSource> PlaySoundEffect(Engine::GameObject* gameObject, std::shared_ptr<Engine::AudioClip> clip,
                                                     bool loop) override;

  Engine::GameObject* Root() const { return root_.Get(); }
  Engine::AudioSource* BGM() const { return m_bgm.Get(); }

 protected:
  virtual Engine::GameObject* CreateParent();
  virtual void LoadResource();
  virtual void InitBGM(Engine::GameObject* parent);
  virtual void InitSoundEffect(Engine::GameObject* parent);
  /// "_2D" or "_3D".
  virtual std::string RootSuffix() const = 0;
  /// The kind's spatial settings for its music player and for effect players.
  virtual void ConfigureBGM(Engine::AudioSource& source) const = 0;
  virtual void ConfigureSoundEffect(Engine::AudioSource& source) const = 0;

  std::shared_ptr<Engine::AudioMixer> m_bg_mixer;
  std::shared_ptr<Engine::AudioMixer> m_soundEffect_mixer;
  Engine::Ref<Engine::AudioSource> m_bgm;
  Engine::Ref<Engine::GameObject> m_SoundEffect_Parent;
  Engine::Ref<Engine::GameObject> root_;
};

/// Flat sounds.
class AudioSource2DController : public AudioSourceAbsController {
 public:
  std::string BGM_FULL_NAME() const override { return "Master/2D"; }
  std::string SOUND_EFFECT_FULL_NAME() const override { return "Master/2D"; }

 protected:
  std::string RootSuffix() const override { return "_2D"; }
  void ConfigureBGM(Engine::AudioSource& source) const override;
  void ConfigureSoundEffect(Engine::AudioSource& source) const override;
};

/// Sounds heard from a point of the world.
class AudioSource3DController : public AudioSourceAbsController {
 public:
  std::string BGM_FULL_NAME() const override { return "Master/3D"; }
  std::string SOUND_EFFECT_FULL_NAME() const override { return "Master/3D"; }

 protected:
  std::string RootSuffix() const override { return "_3D"; }
  void ConfigureBGM(Engine::AudioSource& source) const override;
  void ConfigureSoundEffect(Engine::AudioSource& source) const override;
};

}  // namespace Vorel::Audio
