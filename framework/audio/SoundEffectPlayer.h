#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {
class AudioClip;
class AudioSource;
class Transform;
}  // namespace Engine

namespace Vorel::Audio {

class SoundEffectSource;

/// One pooled effect player: taken from the pool (Awaking), playing (Working), back in the
/// pool (Offline). While it works it follows its target, after all other per-frame work.
class SoundEffectPlayer : public Engine::Component {
 public:
  enum class State { Offline = 0, Awaking = 1, Working = 2 };
  static const char* StateName(State state);

  uint32_t FrameHooks() const override { return kLateUpdate; }
  void LateUpdate() override;

  /// Takes `audioSource` (already configured) as this player's source.
  void Init(Engine::AudioSource* audioSource);
  /// Plays `clip` once; the player must be Awaking. Returns the handle for this sound.
  std::shared_ptr<SoundEffectSource> Play(std::shared_ptr<Engine::AudioClip> clip);
  /// Silences the current pass and ends any looping; only warns when not Working.
  void Stop();

  Engine::AudioSource* Source() const { return m_source.Get(); }
  const std::shared_ptr<SoundEffectSource>& CurrentSource() const { return m_soundEffectSource; }

  bool init = false;
  State state = State::Offline;
  uint32_t id = 0;
  Engine::Ref<Engine::GameObject> target;  ///< followed while working; none when the object is gone
  std::shared_ptr<Engine::AudioClip> clip;

 private:
  std::shared_ptr<SoundEffectSource> InnerPlay();
  void OnPlayEnd();

  Engine::Ref<Engine::AudioSource> m_source;
  std::shared_ptr<SoundEffectSource> m_soundEffectSource;
};

}  // namespace Vorel::Audio
