#include "pool/ComputerLevel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "pool/BasePlayer.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace BallPoolCore::Pool {
namespace {

// A normal draw from the game's one random sequence (Box-Muller).
float Normal(float deviation) {
  const float u1 = std::max(Engine::Random::Value(), 1e-6f);
  const float u2 = Engine::Random::Value();
  return deviation * std::sqrt(-2.0f * std::log(u1)) * std::cos(2.0f * std::numbers::pi_v<float> * u2);
}

// The softest strike the power slider gives.
constexpr float kSoftestPower = 0.13f;

}  // namespace

ComputerLevel ComputerLevel::Of(int level) {
  ComputerLevel out;
  out.level = std::clamp(level, kLowest, kTop);
  switch (out.level) {
    case 1:  // a beginner: looks at one ball, misjudges the line and the weight
      out.ballsWeighed = 1;
      out.aimErrorDegrees = 2.5f;
      out.powerError = 0.30f;
      break;
    case 2:
      out.ballsWeighed = 3;
      out.aimErrorDegrees = 1.2f;
      out.powerError = 0.18f;
      break;
    case 3:
      out.ballsWeighed = 7;
      out.aimErrorDegrees = 0.5f;
      out.powerError = 0.08f;
      break;
    default:
      break;
  }
  return out;
}

glm::vec3 ComputerLevel::ChooseShot(int playerID, BasePoolCue& cue, Ball*& ball, PocketTrigger*& pocket,
                                    float& power) const {
  glm::vec3 aim = BasePlayer::FindBall(playerID, cue, ball, pocket, power, ballsWeighed);
  if (aimErrorDegrees <= 0.0f && powerError <= 0.0f) return aim;
  auto* table = TableManager::GetInstance();
  WhiteBall* white = table ? table->WhiteBall() : nullptr;
  if (!white) return aim;
  // The heading error turns the aiming point around the cue ball, in the plane of the bed.
  const glm::vec3 centre = white->GetTransform().Position();
  const float angle = Normal(aimErrorDegrees) * std::numbers::pi_v<float> / 180.0f;
  const glm::vec3 offset = aim - centre;
  const float c = std::cos(angle), s = std::sin(angle);
  aim = centre + glm::vec3(c * offset.x + s * offset.z, offset.y, -s * offset.x + c * offset.z);
  power = std::clamp(power * (1.0f + Normal(powerError)), kSoftestPower, 1.0f);
  return aim;
}

}  // namespace BallPoolCore::Pool
