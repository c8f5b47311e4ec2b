#include "pool/AudioController.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Selectable.h"
#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "data/IGameDataOperator.h"
#include "framework/audio/AudioDataController.h"
#include "framework/audio/AudioManager.h"
#include "framework/bind/Binder.h"

#include <exception>
#include <set>

namespace BallPoolCore {

namespace {
/// A switch of the settings record; on while no record is reachable (a table without the start-up).
bool SettingOn(bool (*get)()) {
  return !GameDataManager::HasOperator() || get();
}
}  // namespace

void AudioController::ConnectAudioManager() {
  Vorel::Audio::AudioDataController::Install({
      .AudioDataModels = [] () -> const std::vector<std::shared_ptr<AudioDataModel>>& {
        return GameModelManager::AudioDataModels();
      },
      .GetMusicValue = [] { return SettingOn(&GameDataManager::GetMusicValue); },
      .GetSoundValue = [] { return SettingOn(&GameDataManager::GetSoundValue); },
  });
  // For the life of the process: made once, however often the components are registered.
  static const Engine::Connection pressSounds = Engine::Selectable::Clicked().Connect([](Engine::Selectable&) {
    // A sound that cannot play must not cost the click its action.
    PlaySafely(nullptr, kButtonClick);
  });
}

void AudioController::Init(const glm::vec3& pos) {
  GetTransform().SetPosition(pos);
  // The ears face the way the player looks at the table, so left on screen is heard on the left.
  if (Engine::GameObject* camera = Engine::Host().FindWithTag("MainCamera")) {
    GetTransform().SetRotation(camera->GetTransform().Rotation());
  }
  if (!GetComponent<Engine::AudioListener>()) GetGameObject()->AddComponent<Engine::AudioListener>();
}

void AudioController::FireWhiteBall(const glm::vec3&) { PlaySafely(GetGameObject(), kFireWhiteBall); }

void AudioController::BallHitWall(const glm::vec3& pos) { PlayAt(pos, kBallHitWall); }
void AudioController::BallHitBall(const glm::vec3& pos) { PlayAt(pos, kBallHitBall); }
void AudioController::InPocket(const glm::vec3& pos) { PlayAt(pos, kInPocket); }

void AudioController::Foul() { PlaySafely(GetGameObject(), kFoul); }

void AudioController::PlayAt(const glm::vec3& pos, int id) {
  if (Silent) return;
  Engine::GameObject* temp = Engine::NewGameObject("Temp");
  temp->GetTransform().SetPosition(pos);
  Engine::Destroy(temp, 0.2);
  PlaySafely(temp, id);
}

void AudioController::PlaySafely(Engine::GameObject* target, int id) {
  if (Silent) return;
  try {
    Vorel::Audio::AudioManager::GetInstance()->Play(target, id);
  } catch (const std::exception& e) {
    // For the run: a missing clip fails the same way on every contact of every shot.
    static std::set<int> told;
    if (told.insert(id).second) Engine::Log().warn("sound {} not played, the table goes on without it: {}", id, e.what());
  }
}

}  // namespace BallPoolCore
