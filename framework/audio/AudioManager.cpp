#include "framework/audio/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Vorel::Audio {

void AudioManager::Play(Engine::GameObject* gameObject, int id) {
  Engine::Log().trace("sound {} on {}", id, gameObject ? gameObject->Name() : "(none)");
}

}  // namespace Vorel::Audio
