/*
 * Lets the player speed up the computer's turn by raising the number of frames the runtime runs
 * per shown frame. Update decides every frame whether the fast mode holds, from the tap toggle and
 * the Space key, and SetFast passes the result to the runtime and the note. The two event handlers
 * and OnDisable drop the mode without waiting for the next Update.
 */
#include "match/TurnFastForward.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "pool/Ball.h"
#include "pool/BasePlayer.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"

using BallPoolCore::CoreBallPoolManager;
using BallPoolCore::Pool::BasePlayer;
using Reg::AppEventType;
using Reg::EventDistribute;

void TurnFastForward::OnEnable() {
  EventDistribute::AddLintener(AppEventType::CHANGE_MENMBER, Reg::Callback::Create(this, &TurnFastForward::OnChangeMember));
  EventDistribute::AddLintener(AppEventType::GAME_OVER, Reg::Callback::Create(this, &TurnFastForward::OnGameOver));
  ShowNote(false);
}

void TurnFastForward::OnDisable() {
  EventDistribute::RemoveLister(AppEventType::CHANGE_MENMBER, Reg::Callback::Create(this, &TurnFastForward::OnChangeMember));
  EventDistribute::RemoveLister(AppEventType::GAME_OVER, Reg::Callback::Create(this, &TurnFastForward::OnGameOver));
  // The frame count belongs to the runtime, not to this component, so it must go back to 1 here:
  // no Update follows to do it.
  tapped_ = false;
  SetFast(false);
}

bool TurnFastForward::ComputerTurn() {
  const CoreBallPoolManager* controller = CoreBallPoolManager::GetInstance();
  if (!controller || !controller->GetGameObject() || !controller->GetGameObject()->ActiveInHierarchy()) return false;
  if (controller->GameState() == CoreBallPoolManager::State::GAME_OVER) return false;
  const BasePlayer* player = controller->NowPlayer();
  return player && player->Player_Type() == BasePlayer::PlayerType::Ai;
}

bool TurnFastForward::BallsRunning() {
  const CoreBallPoolManager* controller = CoreBallPoolManager::GetInstance();
  if (!controller || controller->GameState() != CoreBallPoolManager::State::ROLLING) return false;
  const auto* table = BallPoolCore::Pool::TableManager::GetInstance();
  if (!table) return false;
  for (const auto& ball : table->Balls()) {
    // A ball creeping below its minSpeed counts as still, so the end of a roll already passes at
    // waitSpeed.
    if (ball && !ball->Pocketed && ball->speed >= ball->minSpeed) return true;
  }
  return false;
}

void TurnFastForward::Update() {
  if (!ComputerTurn()) {
    tapped_ = false;
    SetFast(false);
    ShowNote(false);
    return;
  }
  ShowNote(true);
  if (Engine::Time::TimeScale() <= 0.0) {  // a pause holds the table
    // Only the speed drops: tapped_ survives the pause, so a turn sped up by a tap goes on fast
    // afterwards. Presses during the pause are not read.
    SetFast(false);
    return;
  }
  const bool pressed = Engine::Input::GetMouseButtonDown(0) ||
                       (Engine::Input::TouchCount() > 0 && Engine::Input::GetTouch(0).phase == Engine::TouchPhase::Began);
  const Engine::EventSystem* events = Engine::EventSystem::Current();
  // A press on a UI element must not also toggle the speed.
  if (pressed && !(events && events->IsPointerOverGameObject())) tapped_ = !tapped_;
  SetFast(tapped_ || Engine::Input::GetKey(Engine::Key::Space));
}

void TurnFastForward::OnChangeMember(const Reg::AppEvent&) {
  // Raised inside the frame that hands the turn on: that frame is the last fast one.
  if (ComputerTurn()) return;
  tapped_ = false;
  SetFast(false);
}

void TurnFastForward::OnGameOver(const Reg::AppEvent&) {
  tapped_ = false;
  SetFast(false);
}

void TurnFastForward::SetFast(bool fast) {
  const bool changed = fast != fast_;
  fast_ = fast;
  // Read every frame while fast: a shot fired or come to rest changes the speed within the
  // shown frame, and the run of frames ends there.
  if (changed || fast) {
    // With the default values a running ball gives 4, a fast wait 64, and switching off 1. While
    // the mode stays off the runtime is left alone, so a frame count set elsewhere is not
    // overwritten each frame.
    if (Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull()) {
      runtime->SetFramesPerFrame(!fast ? 1 : BallsRunning() ? speed : waitSpeed);
    }
  }
  Vorel::Strings::Show(noteText.Get(), fast_ ? "table.fast.on" : "table.fast.hint");
}

void TurnFastForward::ShowNote(bool show) {
  if (Engine::GameObject* shown = note.Get(); shown && shown->ActiveSelf() != show) shown->SetActive(show);
}
