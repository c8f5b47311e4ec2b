/*
 * Interface through which the manager starts music or effects without knowing which spatial kind
 * plays them.
 */
#pragma once

#include <memory>

namespace Engine {
class AudioClip;
class GameObject;
}  // namespace Engine

namespace Vorel::Audio {

class BGMSource;
class SoundEffectSource;

/// One spatial kind's players (flat or positional).
class IAudioSource {
 public:
  virtual ~IAudioSource() = default;
  // Takes the current music handle and returns the one now in use, which the caller must keep for
  // the next call.
  virtual std::shared_ptr<BGMSource> PlayBackGround(Engine::GameObject* gameObject, std::shared_ptr<Engine::AudioClip> clip,
                                                    std::shared_ptr<BGMSource> bgmSource, bool loop) = 0;
  virtual std::shared_ptr<SoundEffectSource> PlaySoundEffect(Engine::GameObject* gameObject,
                                                             std::shared_ptr<Engine::AudioClip> clip, bool loop) = 0;
};

}  // namespace Vorel::Audio
