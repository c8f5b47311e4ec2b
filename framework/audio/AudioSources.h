#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace Engine {
class AudioSource;
}

namespace Vorel::Audio {

class SoundEffectPlayer;

/// A handle to something playing, returned by AudioManager::Play.
class AbsSource {
 public:
  virtual ~AbsSource() = default;
  /// Not offered by every handle: the base raises NotImplementedException.
  virtual void Pause();
  virtual void Replay();
  virtual void Stop() = 0;
};

/// The one music handle, reused for every piece of music.
class BGMSource : public AbsSource {
 public:
  bool Destroyed = true;  ///< nothing plays through this handle
  Engine::Ref<Engine::AudioSource> Source;

  void Pause() override;
  void Replay() override;
  void Stop() override;
};

/// A sound effect on a pooled player.
class SoundEffectSource : public AbsSource {
 public:
  bool loop = false;
  Engine::Ref<SoundEffectPlayer> player;

  /// Lets the current pass end silently; the player then goes back to the pool.
  void Stop() override;
};

}  // namespace Vorel::Audio
