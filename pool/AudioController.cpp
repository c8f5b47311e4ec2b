#include "pool/AudioController.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/audio/AudioManager.h"

namespace BallPoolCore {

void AudioController::Init(const glm::vec3& pos) {
  GetTransform().SetPosition(pos);
  if (!GetComponent<Engine::AudioListener>()) GetGameObject()->AddComponent<Engine::AudioListener>();
}

void AudioController::FireWhiteBall(const glm::vec3&) {
  Vorel::Audio::AudioManager::GetInstance()->Play(GetGameObject(), kFireWhiteBall);
}

void AudioController::BallHitWall(const glm::vec3& pos) { PlayAt(pos, kBallHitWall); }
void AudioController::BallHitBall(const glm::vec3& pos) { PlayAt(pos, kBallHitBall); }
void AudioController::InPocket(const glm::vec3& pos) { PlayAt(pos, kInPocket); }

void AudioController::Foul() { Vorel::Audio::AudioManager::GetInstance()->Play(GetGameObject(), kFoul); }

void AudioController::PlayAt(const glm::vec3& pos, int id) {
  Engine::GameObject* temp = Engine::NewGameObject("Temp");
  temp->GetTransform().SetPosition(pos);
  Engine::Destroy(temp, 0.2);
  Vorel::Audio::AudioManager::GetInstance()->Play(temp, id);
}

}  // namespace BallPoolCore
