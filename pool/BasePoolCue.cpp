/*
 * Turns the pull of the cue into a strike and draws the aiming guide. Pull events set the power,
 * and the release plays a short forward stroke whose completion calls FireWhiteBall, which strikes
 * the cue ball and puts the cue away. HandleRotate probes ahead with Ray3 and places the marker
 * and guide lines. The direction getters read those lines back, so they are only as fresh as the
 * last HandleRotate that met a ball.
 */
#include "pool/BasePoolCue.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Colliders.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "framework/events/EventDistribute.h"
#include "pool/Ball.h"
#include "pool/BasePlayer.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/ShotRecorder.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <algorithm>
#include <cmath>

namespace BallPoolCore::Pool {

namespace {
using Reg::AppEventType;
using Reg::EventDistribute;

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kYellow{1.0f, 0.92f, 0.016f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Accepts null, so optional scene parts need no check at the call.
void ShowObject(Engine::Component* c, bool show) {
  if (c && c->GetGameObject()) c->GetGameObject()->SetActive(show);
}
}  // namespace

// The struck ball's guide line as a vector; its length follows the drawing scale, so only the
// direction has meaning for a shot. Zero when the line is missing or has fewer than two points.
glm::vec3 BasePoolCue::TargetVec() const {
  const auto* line = _checkLineOut.Get();
  return line && line->PositionCount() >= 2 ? line->GetPosition(1) - line->GetPosition(0) : glm::vec3(0.0f);
}

glm::vec3 BasePoolCue::WhiteBallTargetVec() const {
  const auto* line = _checkLineWhite.Get();
  return line && line->PositionCount() >= 2 ? line->GetPosition(1) - line->GetPosition(0) : glm::vec3(0.0f);
}

// The ghost-ball point, since HandleRotate starts the cue ball's line there.
glm::vec3 BasePoolCue::TargetHitPos() const {
  const auto* line = _checkLineWhite.Get();
  return line && line->PositionCount() >= 1 ? line->GetPosition(0) : glm::vec3(0.0f);
}

void BasePoolCue::Awake() {
  for (auto* line : {_checkLineIn.Get(), _checkLineOut.Get(), _checkLineWhite.Get()}) {
    // HandleRotate writes points 0 and 1 of each line, so both must exist beforehand.
    if (line) line->SetPositionCount(2);
  }
  if (auto* in = _checkLineIn.Get()) {
    auto* table = TableManager::GetInstance();
    if (table && table->WhiteBall()) in->SetPosition(0, table->WhiteBall()->GetTransform().Position());
  }
}

void BasePoolCue::OnEnable() {
  EventDistribute::AddLintener(AppEventType::CUE_MOUSE_DOWN, Reg::Callback::Create(this, &BasePoolCue::CuePullStart));
  EventDistribute::AddLintener(AppEventType::CUE_MOUSE_STAY, Reg::Callback::Create(this, &BasePoolCue::CuePull));
  EventDistribute::AddLintener(AppEventType::CUE_MOUSE_UP, Reg::Callback::Create(this, &BasePoolCue::CuePullEnd));
  EventDistribute::AddLintener(AppEventType::CHANGE_WHITE_HIT_POINT,
                               Reg::Callback::Create(this, &BasePoolCue::ChangeTorque));
  // OnDisable leaves this connection in place, so a hidden cue still hears the balls stop. The
  // check keeps a second activation from connecting twice.
  if (!stoppingConnection_.Connected()) {
    if (auto* controller = CoreBallPoolManager::GetInstance()) {
      stoppingConnection_ = controller->OnAllBallStopping.Connect([this] { OnAllBallStopping(); });
    }
  }
}

void BasePoolCue::OnDisable() {
  // The callbacks are built anew from the same object and method as in OnEnable; the two lists
  // have to stay in step, or a disabled cue keeps receiving events.
  EventDistribute::RemoveLister(AppEventType::CUE_MOUSE_DOWN, Reg::Callback::Create(this, &BasePoolCue::CuePullStart));
  EventDistribute::RemoveLister(AppEventType::CUE_MOUSE_STAY, Reg::Callback::Create(this, &BasePoolCue::CuePull));
  EventDistribute::RemoveLister(AppEventType::CUE_MOUSE_UP, Reg::Callback::Create(this, &BasePoolCue::CuePullEnd));
  EventDistribute::RemoveLister(AppEventType::CHANGE_WHITE_HIT_POINT,
                                Reg::Callback::Create(this, &BasePoolCue::ChangeTorque));
}

void BasePoolCue::Update() {
  if (_state == State::RotateCue) {
    if (Engine::GameObject* stick = _cueGo.Get()) {
      // Draws the stick back as power grows: 0.13 puts it at about -0.007, full power at about
      // -0.157. When the release stroke brings the power to 0, it ends at +0.015, slightly
      // forward.
      stick->GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.0f, _powerScalar / -0.87f * 0.15f + 0.015f));
    }
  }
}

bool BasePoolCue::StickActive() const {
  const Engine::GameObject* stick = _cueGo.Get();
  // Pull events reach cues whose stick is hidden too; this check keeps those from starting or
  // firing a shot.
  return stick && stick->ActiveInHierarchy() && stick->GetScene();
}

void BasePoolCue::ChangeTorque(const Reg::AppEvent& evt) {
  // The spin panel is the local human's: both players' cues hear it, but only the cue of the
  // human whose turn it is takes it (never the computer's, whose turn it may be).
  auto* controller = CoreBallPoolManager::GetInstance();
  const BasePlayer* player = controller ? controller->NowPlayer() : nullptr;
  if (!player || player->Cue.Get() != this || player->Player_Type() != BasePlayer::PlayerType::Human) return;
  _torque = evt.GetValue<glm::vec2>();
}

void BasePoolCue::CuePullStart(const Reg::AppEvent&) {
  if (!StickActive()) return;
  // Stops the human from turning the cue during the pull, and is also the sign by which CuePull
  // accepts values.
  BasePlayer::EnableInput = false;
  pullCue = true;
}

void BasePoolCue::CuePull(const Reg::AppEvent& evt) {
  if (BasePlayer::EnableInput) return;
  const float value = evt.GetValue<float>();
  // Maps a pull of 0 to 1 onto 0.13 to 1, so the weakest pull still moves the ball: 0.5 gives
  // 0.565.
  _powerScalar = std::clamp(value * 0.87f + 0.13f, 0.13f, 1.0f);
}

void BasePoolCue::CuePullEnd(const Reg::AppEvent& evt) {
  // Released with no pull: the shot is called off and turning the cue is allowed again.
  if (evt.GetValue<float>() <= 0.0f) {
    BasePlayer::EnableInput = true;
    pullCue = false;
    return;
  }
  // Saved because the stroke below runs _powerScalar itself down to 0.
  const float released = _powerScalar;
  const bool wasPulling = pullCue;
  pullCue = false;
  auto* controller = CoreBallPoolManager::GetInstance();
  if (!controller) return;
  const auto state = controller->GameState();
  const bool idle = state == CoreBallPoolManager::State::IDLE || state == CoreBallPoolManager::State::DONE_ROLLING;
  // Strikes only between shots, and only for a pull that began on this cue.
  if (!idle || !StickActive() || !wasPulling) return;
  // The stick shoots forward, then the ball is struck with the power the pull reached.
  Engine::Ref<BasePoolCue> self(this);
  strike_ = Engine::Tweens::To([self] { return self ? self->_powerScalar : 0.0f; },
                               [self](float v) {
                                 if (self) self->_powerScalar = v;
                               },
                               0.0f, 0.1f)
                .SetEase(Engine::Ease::InCirc)
                .SetTarget(this)
                .OnComplete([self, released] {
                  if (!self) return;
                  BasePlayer::EnableInput = true;
                  // Restores the released power that the stroke used up, just before it is passed
                  // on.
                  self->_powerScalar = released;
                  self->FireWhiteBall(self->_powerScalar);
                });
}

// Allows the whole range from 0, without the 0.13 floor that CuePull applies.
void BasePoolCue::SetPowerScale(float s) { _powerScalar = std::clamp(s, 0.0f, 1.0f); }

void BasePoolCue::FireWhiteBall(float powerScale) {
  auto* controller = CoreBallPoolManager::GetInstance();
  auto* table = TableManager::GetInstance();
  if (!controller || !table) return;
  // Nothing leaves the end of a game: a turn handed on as the game ended (the computer's
  // wind-up) strikes nothing.
  if (controller->GameState() == CoreBallPoolManager::State::GAME_OVER) {
    DisableCue();
    return;
  }
  // Recorded first, while heading, spin and power still stand as aimed; DisableCue resets the
  // power at the end.
  ShotRecorder::OnStrike(*this, powerScale);
  table->CancelEmphasizeSelfBall(controller->NowPlayerID);
  EventDistribute::DisposeEvent(AppEventType::FIRE_WHITE_BALL, controller->NowPlayerID);
  const glm::vec3 force = GetTransform().Forward() * _power * powerScale;
  // Spin grows with power as well: the same spin setting at half power gives half the spin.
  const glm::vec2 spin = _torque * _torqueForce * powerScale;
  if (WhiteBall* white = table->WhiteBall()) white->FireThis(force, spin);
  DisableCue();
}

void BasePoolCue::DisableCue() {
  // Leaving RotateCue also stops Update from moving the stick.
  _state = State::RollBall;
  _powerScalar = MIN_POWER_SCALAR;
  if (Engine::GameObject* stick = _cueGo.Get()) stick->SetActive(false);
  ShowObject(_checkBallSprite.Get(), false);
  // Detached with its world pose kept, so the rolling cue ball does not drag the cue along.
  // HandleTurn attaches it again.
  if (GetTransform().Parent()) GetTransform().SetParent(nullptr, true);
}

// Distance to the endless line through both points, not to the segment. For the point (3, 0, 4)
// and a line along x through the origin the projection is (3, 0, 0) and the result 4. If both
// points coincide, it is the distance to that point.
float BasePoolCue::DisPoint2Line(const glm::vec3& point, const glm::vec3& linePoint1, const glm::vec3& linePoint2) {
  const glm::vec3 v = point - linePoint1;
  const glm::vec3 direction = linePoint2 - linePoint1;
  const float lengthSq = glm::dot(direction, direction);
  const glm::vec3 projection = lengthSq > 0.0f ? direction * (glm::dot(v, direction) / lengthSq) : glm::vec3(0.0f);
  // The length of the part of v off the line: the same as sqrt(|v|^2 - |p|^2), but a point on
  // the line gives 0 rather than the root of a rounding error just below 0 (NaN).
  return glm::length(v - projection);
}

// Approximates sweeping the ball along `forward`: two rays from its left and right edges and one
// from its centre. The edge rays catch obstacles that the centre line would pass but the ball
// would clip. The result is the nearest hit, or empty when none of the three meets anything in the
// mask.
std::optional<Engine::RaycastHit> BasePoolCue::Ray3(const Engine::SphereCollider& start, const glm::vec3& forward,
                                                     int checklayerMask) {
  const Engine::Transform& t = start.GetTransform();
  const float s = t.LocalScale().x;
  const float r = start.Radius();
  const glm::vec3 f(forward.x, 0.0f, forward.z);
  // Level and at right angles to the shot, one scaled radius long, so c + side and c - side are
  // the ball's edges.
  glm::vec3 side = Engine::Math::SafeNormalize(glm::cross(Engine::Math::Up, f)) * s * r;
  side.y = 0.0f;
  const glm::vec3 c = t.Position();

  Engine::RaycastHit a;
  Engine::RaycastHit b;
  Engine::RaycastHit centre;
  const bool hitA = Engine::Physics::Raycast(c + side, f, a, 1000.0f, checklayerMask);
  const bool hitB = Engine::Physics::Raycast(c - side, f, b, 1000.0f, checklayerMask);
  const bool hitC = Engine::Physics::Raycast(c, f, centre, 1000.0f, checklayerMask);

  std::optional<Engine::RaycastHit> best;
  // Beyond the 1000 reach of the rays, so a first hit always counts as nearer.
  float d = 10000.0f;
  if (hitA) {
    const float dA = glm::distance(a.point, c + side);
    if (dA < 10000.0f) {
      best = a;
      d = dA;
    }
  }
  if (hitB) {
    const float dB = glm::distance(b.point, c - side);
    if (dB < d) {
      best = b;
      d = dB;
    }
  }
  if (hitC) {
    const float dC = glm::distance(centre.point, c);
    // The centre ray starts a radius behind the ball's front, so that much is taken off. With a
    // radius of 0.5, a centre hit at 3.4 counts as 2.9 and beats an edge hit at 3.0.
    if (dC - s * r <= d) best = centre;
  }
  return best;
}

void BasePoolCue::HandleRotate() {
  auto* table = TableManager::GetInstance();
  WhiteBall* white = table ? table->WhiteBall() : nullptr;
  Engine::SphereCollider* collider = white ? white->SphereCollider() : nullptr;
  if (!white || !collider) return;
  const glm::vec3 c = white->GetTransform().Position();
  const float s = white->GetTransform().LocalScale().x;
  const float r = collider->Radius();
  const glm::vec3 f = GetTransform().Forward();
  auto* in = _checkLineIn.Get();
  auto* out = _checkLineOut.Get();
  auto* whiteLine = _checkLineWhite.Get();
  auto* marker = _checkBallSprite.Get();

  if (Engine::GameObject* stick = _cueGo.Get()) stick->SetActive(true);
  ShowObject(marker, true);

  const auto hit = Ray3(*collider, f, CheckLayerMask);
  // With nothing ahead the guide keeps its previous points and colours; only the stick and marker
  // have been shown.
  if (!hit) return;

  // Both lines start hidden and come back only for a ball the player may hit.
  if (out) out->SetEnabled(false);
  if (whiteLine) whiteLine->SetEnabled(false);
  if (marker) marker->color = kWhite;
  TargetBall = nullptr;
  if (in) {
    in->SetColors(kYellow, kYellow);
    in->SetPosition(0, c);
  }

  Engine::GameObject* hitObject = hit->gameObject;
  Ball* hitBall = hitObject ? hitObject->GetComponent<Ball>() : nullptr;
  if (hitObject && hitObject->CompareTag("Ball") && hitBall) {
    const glm::vec3 t = hitObject->GetTransform().Position();
    // How far the target's centre lies off the aiming line; 0 is a full hit.
    const float m = DisPoint2Line(t, c, c + f);
    // At contact the centres are two radii apart, so this is how far before the closest point of
    // the line the cue ball stops. It assumes balls of equal size.
    const float rr = std::sqrt((2.0f * r * s) * (2.0f * r * s) - m * m);
    // Distance the cue ball travels to contact. With scaled radius 0.5, c at the origin, f along x
    // and the target at (5, 0, 0.6): m is 0.6, rr is 0.8 and u is 5 - 0.8 = 4.2. The point (4.2,
    // 0, 0) is exactly 1 from the target.
    float u = std::sqrt(glm::dot(c - t, c - t) - m * m) - rr;
    // A line passing more than two radii from the centre makes the root NaN; the ray's own
    // distance stands in.
    if (std::isnan(m) || std::isnan(u) || std::isnan(rr)) u = hit->distance;
    const glm::vec3 g = c + f * u;
    if (marker) marker->GetTransform().SetPosition(g);
    if (in) in->SetPosition(1, g);

    TargetBall = hitBall;
    if (MaskContains(HitBallType, hitBall->Ball_Type())) {
      if (out) out->SetEnabled(true);
      if (whiteLine) whiteLine->SetEnabled(true);
    } else if (marker) {
      marker->color = kRed;
    }
    if (out) {
      out->SetPosition(0, t);
      // Measured from the ghost point, not from the ball: at a length scale of 1 the line ends 2.5
      // centre distances from g, so 1.5 beyond the target's centre.
      out->SetPosition(1, g + (t - g) * 2.5f * _checkLineLengthScale);
    }
    if (whiteLine) {
      whiteLine->SetPosition(0, g);
      // After contact the cue ball leaves at right angles to the struck ball's path. TargetVec
      // reads the line set just above, so that must be written first.
      glm::vec3 w = Engine::Math::SafeNormalize(glm::cross(Engine::Math::Up, TargetVec())) * (_checkLineLengthScale * 0.5f);
      // The cross product may point either way along that tangent; the half that continues the
      // shot is kept.
      if (Engine::Math::Angle(w, f) > 90.0f) w = -w;
      whiteLine->SetPosition(1, g + w);
    }
  } else {
    // A cushion, or something else that is no ball: the guide simply ends at the probe's distance
    // along the aim.
    const glm::vec3 end = c + f * hit->distance;
    if (marker) marker->GetTransform().SetPosition(end);
    if (in) in->SetPosition(1, end);
  }
}

}  // namespace BallPoolCore::Pool
