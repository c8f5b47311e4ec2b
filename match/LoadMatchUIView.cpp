/*
 * Runs the versus screen as a chain in which each step starts the next: Display fills the cards
 * and drops the mark, its landing starts the glow, the glow's first fade starts a timed wait, and
 * the wait hides the view and loads the game scene with the room. Skip takes the same exit at
 * once, and WatchLastVisit leaves for a recorded visit and later displays the screen again.
 * StopShow cancels whatever part of the chain is pending, so it comes before each restart or early
 * exit. A display counter ties the server's late reply to the display that asked for it.
 */
#include "match/LoadMatchUIView.h"

#include "data/GameDataManager.h"
#include "data/PlayerDataModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/bind/Binder.h"
#include "framework/scenes/SceneController.h"
#include "framework/util/Strings.h"
#include "framework/util/Tools.h"
#include "framework/views/BGView.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/PopUpsOKNO.h"
#include "framework/views/UIManager.h"
#include "engine/ui/RectTransform.h"
#include "match/VisitWatch.h"
#include "match/PlayerInfoContentMatch.h"
#include "platform/AppManager.h"
#include "screens/hall/HallFormat.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

using Vorel::Bind::Binder;
using Vorel::Bind::Reflection;

namespace {

constexpr float kVsTime = 0.6f;
constexpr float kGlowOutTime = 0.5f;
constexpr float kEntryWait = 1.0f;

void Play(const Engine::Ref<Engine::Animation>& animation, const char* clip) {
  if (Engine::Animation* player = animation.Get()) player->Play(clip);
}

}  // namespace

// One instance is shared by every caller, the quick match screen included, so a change made to it
// would show in all of them.
std::shared_ptr<PlayerDataModel> LoadMatchUIView::defaultModel() {
  static const std::shared_ptr<PlayerDataModel> model = PlayerDataModel::CreateDefaultOpponent();
  return model;
}

void LoadMatchUIView::StartUp() {
  UIView::StartUp();
  // Names the member that InjectObj fills, so it has to come first.
  Reflection::Register<LoadMatchUIView>().Inject("ServerOperation", &LoadMatchUIView::ServerOperation);
  Binder::InjectObj(this);
  ResetVs();
  if (Engine::Button* button = watchButton.Get()) {
    Engine::Ref<LoadMatchUIView> self(this);
    button->onClick.AddListener([self] {
      if (self) self->WatchLastVisit();
    });
  }
}

void LoadMatchUIView::WatchLastVisit() {
  // The callback holds its own pointer to the room, so the return does not depend on what room_ is
  // by then.
  const auto room = room_;
  if (!room || !ServerOperation || VisitWatch::Watching()) return;
  // Without this the pending entry could load the table in the middle of the watch.
  StopShow();
  // Back from the watch to this screen, for the same room (still the player's to enter).
  VisitWatch::Watch(*ServerOperation, room->id, [room] {
    UIManager& ui = *UIManager::GetInstance();
    ui.DisableAll();
    ui.Display<BGView>(std::make_shared<BGContent>());
    ui.Display<LoadMatchUIView>(std::make_shared<LoadContent>(room));
  });
}

// Sets the start of the show: the mark invisible at four times its size, the glow opaque at normal
// size. The tweens in Display and OnVsLanded run from these values.
void LoadMatchUIView::ResetVs() {
  if (Engine::CanvasGroup* alpha = _alpha.Get()) alpha->alpha = 0.0f;
  if (Engine::GameObject* vs = _vsTransform.Get()) vs->GetTransform().SetLocalScale(glm::vec3(4.0f, 4.0f, 1.0f));
  if (Engine::Image* glow = vsEmpty.Get()) {
    glow->GetTransform().SetLocalScale(glm::vec3(1.0f));
    glow->color.w = 1.0f;
  }
}

void LoadMatchUIView::Display(ContentPtr content) {
  const auto load = std::dynamic_pointer_cast<LoadContent>(content);
  if (!load || !load->TempRoom) {
    // Without a room there is nothing to enter; the screen stays closed.
    Engine::Log().error("LoadMatchUIView: shown without a room, nothing to enter");
    return;
  }
  // Tweens left from an earlier display would go on writing to the mark after ResetVs, and an old
  // wait could enter the old room.
  StopShow();
  skipped_ = false;
  room_ = load->TempRoom;
  // Must precede FillCards, which stores this number with its request.
  ++shown_;
  // Shown again for the next visit: the mark starts from its raised pose every time.
  ResetVs();
  UIView::Display(std::move(content));

  if (Engine::Text* title = roomTitle.Get()) title->text = Vorel::Strings::Format("versus.room", HallFormat::RoomNumber(room_->id));
  FillCards();
  // Only a positive id names a visitor; -1 marks a rack against the computer.
  if (Engine::Button* button = watchButton.Get()) button->GetGameObject()->SetActive(room_->lastPlayerID > 0);

  Engine::CanvasGroup* alpha = _alpha.Get();
  Engine::GameObject* vs = _vsTransform.Get();
  if (alpha) {
    vsFade_ = Engine::Tweens::Fade([alpha] { return alpha->alpha; }, [alpha](float a) { alpha->alpha = a; }, 1.0f, kVsTime)
                  .SetEase(scurve)
                  .SetTarget(alpha);
  }
  Engine::Ref<LoadMatchUIView> self(this);
  // Only the scale tween carries the chain on; the fade beside it is for looks. Without a mark
  // object the landing is called directly, since otherwise the screen would never reach the table.
  const auto landed = [self] {
    if (LoadMatchUIView* view = self.Get()) view->OnVsLanded();
  };
  if (vs) {
    vsScale_ = Engine::Tweens::Scale(vs->GetTransform(), glm::vec3(1.0f), kVsTime).SetEase(scurve).OnComplete(landed);
  } else {
    landed();
  }
  Play(_arrowLeft, "arrowAniDisplay");
  Play(_arrowRight, "arrowAniRedDisplay");
  Play(_topLight, "toplight");
  Play(_buttomLight, "buttomLight");
  Play(_usersAni, "Display");
}

void LoadMatchUIView::FillCards() {
  if (PlayerInfoContentMatch* left = leftuser.Get()) left->Content(*GameDataManager::GetPlayerData());
  PlayerInfoContentMatch* right = rightUser.Get();
  if (!right) return;
  // The right card names the room's best visit only when there is one; a fresh rack is played
  // against the computer, and the card says so.
  const bool hasBest = room_->mvpPlayerID != -1 && room_->mvpPlayerID != 0 && room_->mvpBallCount > 0;
  const bool againstComputer = room_->lastPlayerID == -1;
  if (Engine::Text* caption = right->caption.Get()) caption->SetKey(hasBest || !againstComputer ? "versus.best" : "versus.computer");
  if (Engine::Text* line = subtitle.Get()) {
    line->SetKey(hasBest ? "versus.subtitle.best" : againstComputer ? "versus.subtitle.computer" : "versus.subtitle.no_best");
  }
  if (!hasBest) {
    if (againstComputer) {
      right->Content(*defaultModel());
    } else {
      right->ShowNobody("hall.room.no_best");
    }
    return;
  }
  // The card is emptied first so that an earlier opponent is not shown while the reply is on its
  // way.
  right->Clear();
  if (!ServerOperation) {
    Engine::Log().warn("LoadMatchUIView: no server operation is bound; the default opponent stands in");
    right->Content(*defaultModel());
    return;
  }
  Engine::Ref<LoadMatchUIView> self(this);
  const uint64_t shown = shown_;
  ServerOperation->Send(EProtocol::GetPlayer,
                        [self, shown](EProtocol, std::any result) {
                          LoadMatchUIView* view = self.Get();
                          // Drops a reply that belongs to an earlier display, which might name
                          // another room's player.
                          if (!view || view->shown_ != shown) return;
                          PlayerInfoContentMatch* card = view->rightUser.Get();
                          if (!card) return;
                          // The pointer form of any_cast gives null on a different type instead of
                          // throwing, so an unexpected or empty result falls through to the
                          // default opponent.
                          const auto* players = std::any_cast<std::vector<std::shared_ptr<PlayerDataModel>>>(&result);
                          if (players && !players->empty() && players->front()) {
                            card->Content(*players->front());
                          } else {
                            card->Content(*defaultModel());
                          }
                        },
                        {room_->mvpPlayerID});
}

void LoadMatchUIView::OnVsLanded() {
  AppManager::Vibrate();
  Engine::Image* glow = vsEmpty.Get();
  Engine::Ref<LoadMatchUIView> self(this);
  const auto enter = [self] {
    LoadMatchUIView* view = self.Get();
    if (!view) return;
    const auto room = view->room_;
        // Not the view's own routine: hiding the view (its object) inside the action must not end
    // the routine that is running it.
    view->entry_ = Engine::StartRoutine(Tools::WaitForSeconds(kEntryWait, [self, room] {
      LoadMatchUIView* shown = self.Get();
      if (!shown) return;
      // Cleared before the view is hidden: this class's Disable calls StopShow, which would
      // otherwise stop the routine that is running this very action.
      shown->entry_.reset();
      UIManager::GetInstance()->Disable<LoadMatchUIView>();
      SceneController::LoadTo(SceneController::Scene_Game, SceneController::SwitchType::None, room);
    }));
  };
  if (!glow) {
    enter();
    return;
  }
  glowScale_ = Engine::Tweens::Scale(glow->GetTransform(), glm::vec3(1.1f, 1.1f, 1.0f), kVsTime);
  const auto getColor = [glow] { return glow->color; };
  const auto setColor = [glow](glm::vec4 c) { glow->color = c; };
  glowFade_ = Engine::Tweens::Fade(getColor, setColor, 0.6f, kVsTime).SetTarget(glow).OnComplete([self, getColor, setColor, enter] {
    LoadMatchUIView* view = self.Get();
    if (!view) return;
    view->glowFade_ = Engine::Tweens::Fade(getColor, setColor, 0.0f, kGlowOutTime).SetTarget(view->vsEmpty.Get());
    enter();
  });
}

void LoadMatchUIView::Update() {
  // After a skip the flag blocks further presses until the next Display clears it, so one press
  // cannot be followed by a second load.
  if (!room_ || skipped_ || !GetGameObject()->ActiveSelf()) return;
  // A press on a message over the screen (why the last visit cannot be watched) is the message's.
  UIManager& ui = *UIManager::GetInstance();
  if ((ui.IsKnown<PopUpsOK>() && ui.FindDisplayUIView<PopUpsOK>()) ||
      (ui.IsKnown<PopUpsOKNO>() && ui.FindDisplayUIView<PopUpsOKNO>()))
    return;
  // A press on "Watch the last visit" is the button's.
  if (const Engine::Button* button = watchButton.Get(); button && button->GetGameObject()->ActiveInHierarchy()) {
    const auto* rect = button->GetGameObject()->GetComponent<Engine::RectTransform>();
    if (rect && rect->ContainsScreenPoint(Engine::Input::MousePosition())) return;
  }
  if (Engine::Input::GetMouseButtonDown(0) || Engine::Input::GetKeyDown(Engine::Key::Space) ||
      (Engine::Input::TouchCount() > 0 && Engine::Input::GetTouch(0).phase == Engine::TouchPhase::Began)) {
    Skip();
  }
}

void LoadMatchUIView::Skip() {
  const auto room = room_;
  if (!room) return;
  // Cancels the timed entry first; otherwise it could load the scene a second time.
  StopShow();
  skipped_ = true;  // one entry
  UIManager::GetInstance()->Disable<LoadMatchUIView>();
  SceneController::LoadTo(SceneController::Scene_Game, SceneController::SwitchType::None, room);
}

// Can be called at any stage, even before the first show: entry_ is empty until the wait begins
// and is emptied again here, so a routine is stopped at most once.
void LoadMatchUIView::StopShow() {
  vsFade_.Kill();
  vsScale_.Kill();
  glowScale_.Kill();
  glowFade_.Kill();
  if (entry_) Engine::StopRoutine(*entry_);
  entry_.reset();
}

void LoadMatchUIView::Disable(ContentPtr content) {
  // Hiding the view by any route through here also cancels the entry, so a closed screen does not
  // load the table later.
  StopShow();
  UIView::Disable(std::move(content));
}
