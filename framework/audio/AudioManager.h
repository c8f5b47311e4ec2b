#pragma once

#include "framework/singleton/ClassSingleton.h"

namespace Engine {
class GameObject;
}

namespace Vorel::Audio {

/// Plays sounds by id from the sound table, attached to a scene object.
///
/// The mixer, the clip table and the 2D/3D players arrive with the sound system; until then a
/// play request is only logged.
class AudioManager : public ClassSingleton<AudioManager> {
 public:
  /// Plays sound `id` on `gameObject` (may be none).
  void Play(Engine::GameObject* gameObject, int id);
};

}  // namespace Vorel::Audio
