#pragma once

#include "framework/singleton/ClassSingleton.h"

#include "engine/core/GameObject.h"

#include <cstdint>
#include <vector>

namespace Engine {
class Transform;
}

namespace Vorel::Audio {

class SoundEffectPlayer;

/// The pool of effect players. Every player is in exactly one of the three sets, the one of its
/// state; players are never destroyed, so the pool grows to the most effects heard at once.
class SoundEffectPlayerMonoController : public ClassSingleton<SoundEffectPlayerMonoController> {
 public:
  /// A player for a sound that follows `target` (may be none): an idle one, else a new one.
  SoundEffectPlayer* GetPlayer(Engine::Transform* target);
  /// Awaking -> Working; throws AudioStateException when `player` is not awaking.
  void Working(SoundEffectPlayer* player);
  /// Working -> Offline; throws AudioStateException when `player` is not working.
  void Offline(SoundEffectPlayer* player);
  /// Forgets every player (their objects went with the runtime that held them).
  void Reset();

  Engine::Ref<Engine::GameObject> soundEffectParent;
  uint32_t count = 0;
  std::vector<Engine::Ref<SoundEffectPlayer>> m_offline;
  std::vector<Engine::Ref<SoundEffectPlayer>> m_awaking;
  std::vector<Engine::Ref<SoundEffectPlayer>> m_working;

 private:
  static void Rename(SoundEffectPlayer& player);
};

}  // namespace Vorel::Audio
