#include "framework/audio/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Vorel::Audio {

void AudioManager::Play(Engine::GameObject* gameObject, int id) {
  // A long game makes tens of thousands of requests: keep only the recent ones.
  if (requests_.size() >= 4096) requests_.erase(requests_.begin(), requests_.begin() + 2048);
  requests_.push_back({id, gameObject != nullptr});
  Engine::Log().trace("sound {} on {}", id, gameObject ? gameObject->Name() : "(none)");
}

int AudioManager::PlayCount(int id) const {
  return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [id](const PlayRequest& r) { return r.id == id; }));
}

}  // namespace Vorel::Audio
