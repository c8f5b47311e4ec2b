#include "pool/AIPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/tween/Tweens.h"
#include "pool/Ball.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/PocketTrigger.h"

#include <algorithm>

namespace BallPoolCore::Pool {

namespace {
/// The turning curves of the "AICurve" asset: {"Curve": [curve, ...]}.
std::vector<Engine::AnimationCurve> LoadCurves() {
  const nlohmann::json& asset = Engine::Resources::LoadJson("AICurve");
  std::vector<Engine::AnimationCurve> curves;
  try {
    for (const auto& curve : asset.at("Curve")) curves.push_back(curve.get<Engine::AnimationCurve>());
  } catch (const std::exception& e) {
    throw Engine::ResourceError(Engine::Resources::Resolve("AICurve")->string() + ": bad curve list: " + e.what());
  }
  if (curves.empty()) {
    throw Engine::ResourceError(Engine::Resources::Resolve("AICurve")->string() + ": needs at least one curve");
  }
  return curves;
}
}  // namespace

void AIPlayer::Awake() {
  _playerType = PlayerType::Ai;
  _curves = LoadCurves();
  skill = ComputerLevel::Of(DefaultLevel);
}

void AIPlayer::HandleTurn() {
  // A turn handed over again (a restarted game) replaces the one under way, so it cannot fire too.
  turn_.Kill();
  BasePlayer::HandleTurn();
  BasePoolCue* cue = Cue.Get();
  if (!cue) return;
  // The game controller hands the turn on even after the black ended the game; nothing leaves
  // the end of a game, so the computer does not aim or wind up (its cue stays hidden).
  if (auto* controller = CoreBallPoolManager::GetInstance();
      controller && controller->GameState() == CoreBallPoolManager::State::GAME_OVER) {
    return;
  }
  Ball* chosen = nullptr;
  PocketTrigger* chosenPocket = nullptr;
  float power = 1.0f;
  onHitPosForWhite = skill.ChooseShot(PlayerID, *cue, chosen, chosenPocket, power);
  ball = chosen;
  pocket = chosenPocket;
  powerScale = power;
  RotateBall();
}

void AIPlayer::RotateBall() {
  BasePoolCue* cue = Cue.Get();
  if (!cue || _curves.empty()) return;
  const Engine::AnimationCurve& curve = _curves[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(_curves.size())))];
  const float duration = std::max(0.0f, curve.EndTime());
  Engine::Ref<AIPlayer> self(this);
  Engine::Ref<BasePoolCue> cueRef(cue);
  // The curve is the easing: its value at a time is the share of the turn done, so the heading
  // at the end is the curve's last value (1 lands on the aiming point).
  turn_ = Engine::Tweens::LookAt(cue->GetTransform(), onHitPosForWhite, duration)
              .SetEase(curve)
              .OnUpdate([cueRef] {
                if (cueRef) cueRef->HandleRotate();
              })
              .OnComplete([self] {
                if (self) self->OnLookAt(std::clamp(Engine::Random::Range(0.2f, 2.0f), 0.0f, 1.0f));
              });
}

void AIPlayer::OnLookAt(float p) {
  BasePoolCue* cue = Cue.Get();
  if (!cue) return;
  ++count;
  Engine::Ref<AIPlayer> self(this);
  Engine::Ref<BasePoolCue> cueRef(cue);
  auto getter = [cueRef] { return cueRef ? cueRef->GetPowerScale() : 0.0f; };
  auto setter = [cueRef](float v) {
    if (cueRef) cueRef->SetPowerScale(v);
  };
  Engine::Sequence windUp = Engine::Tweens::NewSequence();
  windUp.Append(Engine::Tweens::To(getter, setter, 0.0f, 1.0f).SetEase(Engine::Ease::OutBack))
      .Append(Engine::Tweens::To(getter, setter, p, 1.5f).SetEase(Engine::Ease::OutBack))
      .AppendCallback([self, p] {
        if (self) self->OnPowerFinish(p);
      });
  windUp.SetTarget(this);
  turn_ = windUp;
}

void AIPlayer::OnPowerFinish(float p) {
  BasePoolCue* cue = Cue.Get();
  if (!cue) return;
  if (p == powerScale) {
    count = 0;
    cue->FireWhiteBall(p);
    return;
  }
  const int r = Engine::Random::Range(0, 10);
  if (r > 4 && count < totalCount) {
    OnLookAt(Engine::Random::Range(0.2f, 1.0f));
  } else {
    OnLookAt(powerScale);
  }
}

}  // namespace BallPoolCore::Pool
