#pragma once

#include "framework/singleton/ClassSingleton.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Engine {
class GameObject;
}

namespace Vorel::Audio {

/// Plays sounds by id from the sound table, attached to a scene object.
///
/// The mixer, the clip table and the 2D/3D players arrive with the sound system; until then a
/// play request is recorded (ids in order, and how often each was asked for) and logged, which
/// is what the table's sound cues and their tests rely on.
class AudioManager : public ClassSingleton<AudioManager> {
 public:
  struct PlayRequest {
    int id = 0;
    bool attached = false;  ///< played on a scene object (positional) rather than flat
  };

  /// Plays sound `id` on `gameObject` (may be none).
  void Play(Engine::GameObject* gameObject, int id);

  const std::vector<PlayRequest>& Requests() const { return requests_; }
  int PlayCount(int id) const;
  void ClearRequests() { requests_.clear(); }

 private:
  std::vector<PlayRequest> requests_;
};

}  // namespace Vorel::Audio
