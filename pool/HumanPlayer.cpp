/*
 * Turns pointer drags on the table into rotation of the cue about its own up axis, and aims the
 * cue at a ball found for the player when a turn begins. Drags count only while input is enabled,
 * the turn is this player's and no shot is rolling. m_lastTouchPos carries the pointer from frame
 * to frame, and zero in it means that no drag is under way.
 */
#include "pool/HumanPlayer.h"

#include "data/GameDataManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "pool/Ball.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/PocketTrigger.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <algorithm>
#include <cmath>

namespace BallPoolCore::Pool {

void HumanPlayer::Awake() {
  _playerType = PlayerType::Human;
  const float w = static_cast<float>(Engine::Screen::Width());
  const float h = static_cast<float>(Engine::Screen::Height());
  screenDiagonal = std::sqrt(w * w + h * h);
}

void HumanPlayer::HandleTurn() {
  BasePlayer::HandleTurn();
  BasePoolCue* cue = Cue.Get();
  if (!cue) return;
  Ball* ball = nullptr;
  PocketTrigger* pocket = nullptr;
  float powerScale = 0.0f;
  // Only the ball is used here; the pocket and the power do not affect the aim. When no ball is
  // found the cue keeps its direction.
  FindBall(PlayerID, *cue, ball, pocket, powerScale);
  if (ball) AutoHandleTurn(ball->GetTransform().Position());
}

void HumanPlayer::AutoHandleTurn(const glm::vec3& pos) {
  BasePoolCue* cue = Cue.Get();
  if (!cue) return;
  cue->GetTransform().LookAt(pos);
  cue->HandleRotate();
}

void HumanPlayer::Update() {
  if (!EnableInput) {
    m_lastTouchPos = glm::vec2(0.0f);
    return;
  }
  auto* controller = CoreBallPoolManager::GetInstance();
  if (controller && controller->NowPlayerID == PlayerID && controller->GameState() != CoreBallPoolManager::State::ROLLING) {
    RotateBall();
  }
}

void HumanPlayer::RotateBall() {
  // A finger that went down on a control (the spin panel, a HUD button) is the control's, not
  // the table's: it never turns the cue.
  if (const Engine::EventSystem* events = Engine::EventSystem::Current(); events && events->IsPointerCapturedByUi()) {
    m_lastTouchPos = glm::vec2(0.0f);
    return;
  }
  auto* table = TableManager::GetInstance();
  glm::vec2 cur{0.0f};
  glm::vec2 prev{0.0f};
  float moved = 0.0f;
  bool dragging = false;

  if (Engine::Input::TouchSupported()) {
    if (Engine::Input::TouchCount() == 0) {
      dragging = Engine::Input::GetMouseButton(0);
    } else {
      const Engine::Touch& touch = Engine::Input::GetTouch(0);
      // The first moving frame compares the position with itself, so a new drag starts with no
      // movement and the cue does not jump.
      if (m_lastTouchPos == glm::vec2(0.0f)) m_lastTouchPos = touch.position;
      if (touch.phase == Engine::TouchPhase::Moved) {
        if (table) table->CancelEmphasizeSelfBall(PlayerID);
        cur = touch.position;
        prev = m_lastTouchPos;
        moved = glm::distance(cur, prev);
        m_lastTouchPos = cur;
        dragging = Engine::Input::GetMouseButton(0);
      } else {
        // A finger that rests or lifts ends the stroke, so the next movement starts from a fresh
        // position.
        if (table) table->EmphasizeSelfBall(PlayerID);
        dragging = false;
        m_lastTouchPos = glm::vec2(0.0f);
      }
    }
  } else {
    if (Engine::Input::GetMouseButtonUp(0)) {
      if (table) table->EmphasizeSelfBall(PlayerID);
      m_lastTouchPos = glm::vec2(0.0f);
      return;
    }
    if (Engine::Input::GetMouseButton(0)) {
      if (table) table->CancelEmphasizeSelfBall(PlayerID);
      if (m_lastTouchPos == glm::vec2(0.0f)) m_lastTouchPos = Engine::Input::MousePosition();
      cur = Engine::Input::MousePosition();
      prev = m_lastTouchPos;
      moved = glm::distance(cur, prev);
      m_lastTouchPos = cur;
      dragging = true;
    }
  }

  if (!dragging) return;
  BasePoolCue* cue = Cue.Get();
  if (!cue) return;

  glm::vec2 ball{0.0f};
  Engine::Camera* camera = Engine::Camera::Main();
  if (camera && table && table->WhiteBall()) ball = glm::vec2(camera->WorldToScreenPoint(table->WhiteBall()->GetTransform().Position()));
  // The pull weakens with the cube of the pointer's distance from the cue ball: 1 at the ball, but
  // 0.125 at half the screen diagonal. Without a camera or cue ball the distance is measured from
  // the screen origin.
  const float falloff = std::pow(1.0f - glm::distance(cur, ball) / screenDiagonal, 3.0f);
  const float t = GameDataManager::GetSensitityValue() ? 0.5f : 0.2f;
  // With the default range, 0.5 gives 17500 and 0.2 gives 16000.
  const float speed = rotationSpeedMin + (rotationSpeedMax - rotationSpeedMin) * t;
  const float dx = cur.x - prev.x;
  const float dy = cur.y - prev.y;
  // The signs flip across the ball so that circling it one way turns the cue one way: moving right
  // at a greater y than the ball and moving left at a smaller y both give a positive sx.
  const float sx = cur.y < ball.y ? -dx : dx;
  const float sy = cur.x > ball.x ? -dy : dy;
  // Small movements are damped for fine aiming: 10 pixels in a frame count at 0.4, and 25 or more
  // at full weight.
  const float gate = std::clamp(moved / 25.0f, 0.0f, 1.0f);
  const float width = static_cast<float>(Engine::Screen::Width());
  const float height = static_cast<float>(Engine::Screen::Height());
  const float yaw = static_cast<float>(Engine::Time::DeltaTime()) * speed *
                    ((sx / width + sy / height) * falloff * gate);
  cue->GetTransform().Rotate(Engine::Math::Up, yaw, Engine::Space::Self);
  cue->HandleRotate();
}

}  // namespace BallPoolCore::Pool
