/*
 * Turns wheel drags, arrow keys and taps on balls into turns of the local player's cue. Drags
 * arrive as pointer events, while Update polls the keys and the taps. Drags and keys go through
 * Turn and roll the ridges only when it succeeds; a tap goes through BallAt to AimAt and leaves
 * the ridges alone. Both paths ask AimableCue afresh for each turn, so no cue is kept between
 * frames.
 */
#include "match/FineAimWheel.h"

#include "data/GameDataManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/util/Strings.h"
#include "pool/Ball.h"
#include "pool/BasePlayer.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <cmath>

using BallPoolCore::CoreBallPoolManager;
using BallPoolCore::Pool::Ball;
using BallPoolCore::Pool::BasePlayer;
using BallPoolCore::Pool::BasePoolCue;
using BallPoolCore::Pool::TableManager;

BasePoolCue* FineAimWheel::AimableCue() {
  if (!BasePlayer::EnableInput) return nullptr;  // a pull, a placement or a pause has the input
  const CoreBallPoolManager* controller = CoreBallPoolManager::GetInstance();
  if (!controller || !controller->GetGameObject() || !controller->GetGameObject()->ActiveInHierarchy()) return nullptr;
  const auto state = controller->GameState();
  if (state != CoreBallPoolManager::State::IDLE && state != CoreBallPoolManager::State::DONE_ROLLING) return nullptr;
  if (controller->NowPlayerID != GameDataManager::GetPlayerID()) return nullptr;
  const BasePlayer* player = controller->NowPlayer();
  if (!player || player->Player_Type() != BasePlayer::PlayerType::Human) return nullptr;
  BasePoolCue* cue = player->Cue.Get();
  // A cue in any state but RotateCue is refused, so its angle can't change here in the middle of
  // another action.
  if (!cue || cue->GetState() != BasePoolCue::State::RotateCue) return nullptr;
  return cue;
}

bool FineAimWheel::Turn(float degrees) {
  BasePoolCue* cue = AimableCue();
  if (!cue) return false;
  cue->GetTransform().Rotate(Engine::Math::Up, degrees, Engine::Space::Self);
  cue->HandleRotate();
  return true;
}

bool FineAimWheel::AimAt(const Ball* ball) {
  BasePoolCue* cue = AimableCue();
  if (!cue || !ball) return false;
  const glm::vec3 from = cue->GetTransform().Position();
  glm::vec3 target = ball->GetTransform().Position();
  target.y = from.y;  // a turn about the vertical only
  // With the heights made equal, a ball straight above or below the cue's position leaves no
  // direction for LookAt.
  if (glm::distance(from, target) < 1e-6f) return false;
  cue->GetTransform().LookAt(target);
  cue->HandleRotate();
  return true;
}

Ball* FineAimWheel::BallAt(glm::vec2 screenPoint) {
  const TableManager* table = TableManager::GetInstance();
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!table || !camera) return nullptr;
  const Ball* white = table->WhiteBall();
  Ball* best = nullptr;
  float bestDistance = 0.0f;
  for (const auto& ref : table->Balls()) {
    Ball* ball = ref.Get();
    if (!ball || ball->Pocketed || ball == white) continue;
    const glm::vec3 centre = ball->GetTransform().Position();
    const glm::vec2 onScreen(camera->WorldToScreenPoint(centre));
    // A point one radius from the centre, projected too, gives the ball's size in pixels at its
    // present depth. If the two lie 20 pixels apart, the reach is 28.
    const glm::vec2 rim(camera->WorldToScreenPoint(centre + glm::vec3(ball->ScaledRadius(), 0.0f, 0.0f)));
    // A finger is wider than a ball on a phone: a little slack around the ball still counts.
    const float reach = glm::distance(onScreen, rim) * 1.4f;
    const float distance = glm::distance(onScreen, screenPoint);
    // Where the reaches of neighbouring balls overlap, the centre nearest to the point wins; on a
    // tie the ball listed first stays.
    if (distance <= reach && (!best || distance < bestDistance)) {
      best = ball;
      bestDistance = distance;
    }
  }
  return best;
}

void FineAimWheel::OnPointerDown(Engine::PointerEventData& eventData) {
  eventData.useDragThreshold = false;  // the wheel follows the finger from the first pixel
  // Without this the first drag step would be measured from where the previous drag ended.
  lastY_ = eventData.position.y;
}

void FineAimWheel::OnDrag(Engine::PointerEventData& eventData) {
  // Measured from the press, so every pixel of the way counts once, however the moves are cut
  // into drag steps. Up the wheel turns the cue anticlockwise seen from above; only the move
  // along the strip counts.
  const float pixels = eventData.position.y - lastY_;
  // Moved on even when Turn refuses, so pixels dragged while the cue can't turn are dropped and
  // don't come back later as a jump.
  lastY_ = eventData.position.y;
  if (Turn(pixels * degreesPerPixel)) RollRidges(pixels);
}

void FineAimWheel::RollRidges(float pixels) {
  if (ridges.empty() || ridgeSpacing <= 0.0f) return;
  rolled_ = std::fmod(rolled_ + pixels, ridgeSpacing);
  // fmod keeps the sign of its first argument. With a spacing of 30, rolling from 5 by -12 gives
  // -7, which becomes 23, so rolled_ stays from 0 up to the spacing.
  if (rolled_ < 0.0f) rolled_ += ridgeSpacing;
  const float span = ridgeSpacing * static_cast<float>(ridges.size());
  for (size_t i = 0; i < ridges.size(); ++i) {
    Engine::RectTransform* ridge = ridges[i].Get();
    if (!ridge) continue;
    // Centres the row on zero. Four ridges 30 apart span 120, so with rolled_ at 23 they stand at
    // -37, -7, 23 and 53. A roll of one full spacing puts each ridge where its neighbour stood,
    // which is why rolled_ can wrap there.
    const float y = static_cast<float>(i) * ridgeSpacing + rolled_ - span / 2.0f;
    ridge->SetAnchoredPosition({ridge->AnchoredPosition().x, y});
  }
}

void FineAimWheel::Start() {
  Vorel::Strings::Show(label.Get(), "aim.wheel.label");
}

void FineAimWheel::Update() {
  ReadKeys();
  ReadTap();
}

void FineAimWheel::ReadKeys() {
  // A press and release within one frame counts as a press.
  const auto key = [](Engine::Key k) { return Engine::Input::GetKey(k) || Engine::Input::GetKeyDown(k); };
  const bool left = key(Engine::Key::Left) || key(Engine::Key::Up);
  const bool right = key(Engine::Key::Right) || key(Engine::Key::Down);
  // Opposite directions cancel out, and like no key at all they start the repeat delay again.
  if (left == right) {
    heldFor_ = 0.0f;
    return;
  }
  const bool pressed = Engine::Input::GetKeyDown(left ? Engine::Key::Left : Engine::Key::Right) ||
                       Engine::Input::GetKeyDown(left ? Engine::Key::Up : Engine::Key::Down);
  if (!pressed) {
    // Unscaled time, so the delay doesn't depend on the game's time scale.
    heldFor_ += static_cast<float>(Engine::Time::UnscaledDeltaTime());
    if (heldFor_ < repeatDelay) return;
  } else {
    // A fresh press steps at once and restarts the delay, even if the other key of the same
    // direction is already held.
    heldFor_ = 0.0f;
  }
  const float step = Engine::Input::GetKey(Engine::Key::Shift) ? coarseDegrees : degreesPerPixel;
  const float degrees = left ? step : -step;
  // The ridges roll a fixed sixth of their spacing for a key step (5 at the default 30), with or
  // without Shift.
  if (Turn(degrees)) RollRidges(left ? ridgeSpacing / 6.0f : -ridgeSpacing / 6.0f);
}

void FineAimWheel::ReadTap() {
  const Engine::EventSystem* events = Engine::EventSystem::Current();
  const glm::vec2 pointer = Engine::Input::MousePosition();
  if (Engine::Input::GetMouseButtonDown(0)) {
    // Only a press that starts off the UI can become a tap, so a quick touch on the wheel doesn't
    // also aim at a ball behind it. With no event system, every press counts as on the table.
    pressOnTable_ = !(events && events->IsPointerOverGameObject());
    pressAt_ = pointer;
    pressTime_ = Engine::Time::UnscaledTime();
  }
  // The release is checked after the press in the same call, so both within one frame still make a
  // tap.
  if (!Engine::Input::GetMouseButtonUp(0) || !pressOnTable_) return;
  pressOnTable_ = false;
  if (glm::distance(pointer, pressAt_) > tapPixels || Engine::Time::UnscaledTime() - pressTime_ > tapSeconds) return;
  if (Ball* ball = BallAt(pointer)) AimAt(ball);
}
