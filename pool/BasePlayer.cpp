/*
 * Prepares a player's cue at the start of a turn and holds the shot finder. FindBall walks the
 * balls the player may hit and asks ChoosePocket for a pocket with a clear path, then has
 * AutoForce turn cut angle and distances into power. ChoosePocket and AutoForce look along lines
 * with the cue's three-ray probe, so their answers depend on where the balls stand at the time of
 * the call.
 */
#include "pool/BasePlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Colliders.h"
#include "framework/bind/Binder.h"
#include "match/IBallController.h"
#include "pool/Ball.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/PocketTrigger.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <limits>
#include <optional>
#include <utility>

namespace BallPoolCore::Pool {

namespace {

/// Probes from `from` (a ball) towards `direction` with the cue's three-ray test.
std::optional<Engine::RaycastHit> Probe(const BasePoolCue& cue, const Ball& from, const glm::vec3& direction) {
  const Engine::SphereCollider* collider = from.SphereCollider();
  // Callers read an empty result as "nothing in the way", the same as a probe that meets nothing.
  if (!collider) return std::nullopt;
  return BasePoolCue::Ray3(*collider, direction, cue.CheckLayerMask);
}

bool HitsBallTag(const std::optional<Engine::RaycastHit>& hit) {
  return hit && hit->gameObject && hit->gameObject->CompareTag("Ball");
}

bool HitsBall(const std::optional<Engine::RaycastHit>& hit, const Ball& ball) {
  // Compares objects, not tags: another ball in front of the wanted one fails here.
  return hit && hit->gameObject == ball.GetGameObject();
}

/// Direction from `ball` to `point` at the ball's height.
glm::vec3 FlatTowards(const Ball& ball, glm::vec3 point) {
  const glm::vec3 centre = ball.GetTransform().Position();
  // `point` is a copy, so levelling it leaves the caller's value alone. The level direction keeps
  // pocket height out of the dot products and the ghost point.
  point.y = centre.y;
  glm::vec3 v = point - centre;
  v.y = 0.0f;
  return v;
}

/// A pocket for a ball, with what the shot finder needs next: the ghost-ball point and the cue
/// ball's probe towards it (already made to check the cue ball reaches the ball).
struct PocketChoice {
  // Null means no pocket passed; the other two fields then carry nothing useful.
  PocketTrigger* pocket = nullptr;
  glm::vec3 ghost{0.0f};
  std::optional<Engine::RaycastHit> whiteHit;
};

/// FindPocket's rule (see there), keeping the winner's ghost point and cue-ball probe.
PocketChoice ChoosePocket(const BasePoolCue& cue, const WhiteBall& white, const Ball& b) {
  auto* table = TableManager::GetInstance();
  PocketChoice best;
  if (!table) return best;
  float bestDistance = std::numeric_limits<float>::max();
  const glm::vec3 centre = b.GetTransform().Position();
  const glm::vec3 whiteCentre = white.GetTransform().Position();
  const glm::vec3 w = centre - whiteCentre;
  for (const auto& ref : table->Pockets()) {
    PocketTrigger* q = ref.Get();
    if (!q) continue;
    const glm::vec3 v = FlatTowards(b, q->GetPosition());
    // w runs from cue ball to ball, v from ball to pocket; a ball cannot be driven back towards
    // the cue ball. Neither is normalised, so this is no fixed angle: w (2, 0, 0) and v (0.04, 0,
    // 3) give 0.08 and are rejected.
    if (glm::dot(w, v) < 0.1f) continue;
    // Only a ball on the way blocks the pot. A probe that hits nothing has left the table
    // through the pocket's mouth (the cushions close the table everywhere else), so the way
    // is clear: rejecting it would turn down every clean pot and keep only lines that clip a
    // cushion's jaw.
    if (HitsBallTag(Probe(cue, b, v))) continue;
    // Where the cue ball's centre must be at contact: two radii behind the ball, seen from the
    // pocket. With radius 0.5, the ball at the origin and the pocket along +x, that is (-1, 0, 0).
    // It takes both balls to be the same size.
    const glm::vec3 ghost = centre + Engine::Math::SafeNormalize(v) * (-2.0f * b.ScaledRadius());
    auto whiteHit = Probe(cue, white, ghost - whiteCentre);
    // The cue ball has to meet this very ball first; another ball or a cushion in between rules
    // the pocket out.
    if (!HitsBall(whiteHit, b)) continue;
    const float d = glm::distance(centre, q->GetTransform().Position());
    if (d < bestDistance) {
      best = {q, ghost, std::move(whiteHit)};
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

void BasePlayer::Init() {
  if (BasePoolCue* cue = Cue.Get()) cue->GetGameObject()->SetActive(false);
}

void BasePlayer::HandleTurn() {
  BasePoolCue* cue = Cue.Get();
  auto* table = TableManager::GetInstance();
  WhiteBall* white = table ? table->WhiteBall() : nullptr;
  if (!cue) return;
  Engine::Transform& t = cue->GetTransform();
  // Parented first, so the zero local position below puts the cue on the cue ball's centre.
  if (white) t.SetParent(&white->GetTransform(), false);
  t.SetLocalScale(glm::vec3(1.0f));
  t.SetLocalPosition(glm::vec3(0.0f));
  // Set in world space, so the rotation the cue ball was left with does not tilt the cue.
  t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  cue->GetGameObject()->SetActive(true);
  if (auto controller = Vorel::Bind::Binder::GetInstance<IBallController>()) {
    // Must be set before HandleRotate, which uses the mask to choose between guide lines and a red
    // marker.
    cue->HitBallType = controller->GetHitBallTypeByPlayerIndex(PlayerID);
  }
  cue->HandleRotate();
}

glm::vec3 BasePlayer::FindBall(int playerID, BasePoolCue& cue, Ball*& ball, PocketTrigger*& pocketTrigger,
                               float& powerScale, int ballsWeighed) {
  // The outputs get their "no shot" values first, so early returns leave nothing stale behind.
  ball = nullptr;
  pocketTrigger = nullptr;
  powerScale = 1.0f;
  auto* table = TableManager::GetInstance();
  auto* controller = CoreBallPoolManager::GetInstance();
  WhiteBall* white = table ? table->WhiteBall() : nullptr;
  if (!table || !controller || !white) return glm::vec3(0.0f);

  if (controller->FirstFire()) {
    ball = table->OneBall();
    return ball ? ball->GetTransform().Position() : glm::vec3(0.0f);
  }

  auto balls = Vorel::Bind::Binder::GetInstance<IBallController>();
  // Without a ball controller the mask is None, which contains no ball's kind among solids,
  // stripes and black, so neither loop picks one of them.
  const BallType mask = balls ? balls->GetHitBallTypeByPlayerIndex(playerID) : BallType::None;
  const glm::vec3 whiteCentre = white->GetTransform().Position();
  int weighed = 0;
  for (const auto& ref : table->Balls()) {
    Ball* b = ref.Get();
    if (!b || !MaskContains(mask, b->Ball_Type())) continue;
    // Counts only balls of the mask: with ballsWeighed 2, the third such ball ends the search, and
    // 0 skips straight to the fallback.
    if (weighed++ >= ballsWeighed) break;
    const PocketChoice choice = ChoosePocket(cue, *white, *b);
    if (!choice.pocket || !HitsBallTag(choice.whiteHit)) continue;
    ball = b;
    pocketTrigger = choice.pocket;
    const glm::vec3 shot = choice.ghost - whiteCentre;
    // The cut angle comes from `shot`, but the probe inside still follows the cue's present
    // heading; if that line does not meet this ball first, the power is 1.
    powerScale = AutoForce(cue, *b, &shot);
    return choice.ghost;
  }
  // The fallback ignores ballsWeighed: a player with no clear pot still gets a ball to aim at.
  for (const auto& ref : table->Balls()) {
    Ball* b = ref.Get();
    if (b && MaskContains(mask, b->Ball_Type())) {
      ball = b;
      return b->GetTransform().Position();
    }
  }
  return glm::vec3(0.0f);
}

PocketTrigger* BasePlayer::FindPocket(BasePoolCue& cue, Ball& b) {
  auto* table = TableManager::GetInstance();
  WhiteBall* white = table ? table->WhiteBall() : nullptr;
  if (!table || !white) return nullptr;
  return ChoosePocket(cue, *white, b).pocket;
}

float BasePlayer::AutoForce(BasePoolCue& cue, Ball& b, const glm::vec3* whiteTargetVec) {
  auto* table = TableManager::GetInstance();
  WhiteBall* white = table ? table->WhiteBall() : nullptr;
  if (!table || !white) return 1.0f;
  const glm::vec3 forward = cue.GetTransform().Forward();
  const auto hit = Probe(cue, *white, forward);
  if (!HitsBall(hit, b)) return 1.0f;
  const glm::vec3 centre = b.GetTransform().Position();
  // From the contact point through the ball's centre, which is the way the struck ball sets off.
  const glm::vec3 travel = centre - hit->point;
  PocketTrigger* exitPocket = nullptr;
  float bestDot = -1.0f;
  for (const auto& ref : table->Pockets()) {
    PocketTrigger* q = ref.Get();
    if (!q) continue;
    // Not normalised, so of the pockets lying ahead a more distant one can score higher. If none
    // beats -1, exitPocket stays null and its distance counts as 0.
    const float d = glm::dot(q->GetPosition() - centre, travel);
    if (d > bestDot) {
      bestDot = d;
      exitPocket = q;
    }
  }
  const glm::vec3 shotDir = whiteTargetVec ? *whiteTargetVec : forward;
  float a = Engine::Math::Angle(shotDir, travel);
  // Folds the angle into 0 to 90, so the first term of the power stays within 0 to 1.
  if (a > 90.0f) a = 180.0f - a;
  const float d1 = glm::distance(white->GetTransform().Position(), centre);
  const float d2 = exitPocket ? glm::distance(exitPocket->GetTransform().Position(), centre) : 0.0f;
  // Thinner cuts and longer ways need more power. A 30 degree cut with d1 + d2 = 6.5 gives 0.33 +
  // 0.5 + 0.1 = 0.93; at 45 degrees the sum is 1.1 and is clamped to 1.
  return std::clamp(a / 90.0f + (d1 + d2) / 13.0f + 0.1f, 0.0f, 1.0f);
}

}  // namespace BallPoolCore::Pool
