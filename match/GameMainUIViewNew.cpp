/*
 * Looks up the counters, shop buttons and spin control once in StartUp, then keeps them current
 * through events. While the view is enabled, the end of a roll clears the spin, and a coin event
 * rereads both counters from the player record. Both shop buttons share one handler, and
 * destroying the view leaves the match.
 */
#include "match/GameMainUIViewNew.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/events/EventDistribute.h"
#include "framework/views/UIManager.h"
#include "match/MatchManager.h"
#include "match/WhiteHitPointUIHandleMono.h"
#include "screens/shop/ShopUIView.h"

#include <memory>
#include <string>

using Reg::AppEventType;
using Reg::EventDistribute;

namespace {

// Searches from the button's parent, so the name is resolved next to that button. A null button or
// a missing part gives null, which callers store as an empty handle.
Engine::Text* SiblingText(Engine::Button* button, const char* name) {
  if (!button) return nullptr;
  Engine::Transform* parent = button->GetTransform().Parent();
  Engine::Transform* found = parent ? parent->Find(name) : nullptr;
  return found ? found->GetGameObject().GetComponent<Engine::Text>() : nullptr;
}

// Only a missing path is logged; an object without a Button on it gives null silently.
Engine::Button* ButtonAt(Engine::GameObject& root, const char* path) {
  Engine::Transform* found = root.GetTransform().Find(path);
  if (!found) Engine::Log().warn("GameMainUIViewNew: no '{}' in the layout", path);
  return found ? found->GetGameObject().GetComponent<Engine::Button>() : nullptr;
}

}  // namespace

void GameMainUIViewNew::StartUp() {
  AnimUIView::StartUp();
  Engine::GameObject& root = *GetGameObject();
  const auto spins = root.GetComponentsInChildren<WhiteHitPointUIHandleMono>(true);
  if (!spins.empty()) _hitPointMono = spins.front();
  _gotoShop = ButtonAt(root, "BG/TopUserView/Coin/Coin");
  _coinText = SiblingText(_gotoShop.Get(), "coinText");
  _gotoShopCash = ButtonAt(root, "BG/TopUserView/Dimon/Coin");
  // Both counters are called "coinText"; starting from each button's own parent keeps them apart.
  // The button must therefore be looked up before its text.
  _cashText = SiblingText(_gotoShopCash.Get(), "coinText");

  // The buttons may outlive this view: their handlers reach it through a weak handle.
  Engine::Ref<GameMainUIViewNew> self(this);
  for (Engine::Button* button : {_gotoShop.Get(), _gotoShopCash.Get()}) {
    if (!button) continue;
    button->onClick.AddListener([self] {
      if (GameMainUIViewNew* view = self.Get()) view->GotoShopListener();
    });
  }
}

void GameMainUIViewNew::OnEnable() {
  EventDistribute::AddLintener(AppEventType::BALL_STOP_ROLL_END,
                               Reg::Callback::Create(this, &GameMainUIViewNew::OnBallStopRollEnd));
  EventDistribute::AddLintener(AppEventType::ADD_SELF_COIN, Reg::Callback::Create(this, &GameMainUIViewNew::OnCoinChanged));
  // Called directly to fill the counters at once, since changes made while the view was disabled
  // were not heard. The 0 has no effect: the handler ignores the event's value.
  OnCoinChanged(Reg::AppEvent::Create(AppEventType::ADD_SELF_COIN, int32_t{0}));
}

void GameMainUIViewNew::OnCoinChanged(const Reg::AppEvent&) {
  if (Engine::Text* coins = _coinText.Get()) coins->text = std::to_string(GameDataManager::GetPlayerCoin());
  if (Engine::Text* cash = _cashText.Get()) cash->text = std::to_string(GameDataManager::GetPlayerCash());
}

void GameMainUIViewNew::OnDisable() {
  // Has to mirror OnEnable pair for pair, with the same event and method, or a listener would stay
  // registered after the view is disabled.
  EventDistribute::RemoveLister(AppEventType::BALL_STOP_ROLL_END,
                                Reg::Callback::Create(this, &GameMainUIViewNew::OnBallStopRollEnd));
  EventDistribute::RemoveLister(AppEventType::ADD_SELF_COIN, Reg::Callback::Create(this, &GameMainUIViewNew::OnCoinChanged));
}

void GameMainUIViewNew::OnDestroy() {
  AnimUIView::OnDestroy();
  MatchManager::GetInstance()->ExitGame(nullptr);
}

void GameMainUIViewNew::OnBallStopRollEnd(const Reg::AppEvent&) {
  // The zero spin is sent even if the layout has no spin control; the control is then reset so
  // that it shows the same.
  SetHitPoint(glm::vec2(0.0f));
  if (WhiteHitPointUIHandleMono* spin = _hitPointMono.Get()) spin->ResetPoint();
}

// The spin travels as an event, so this view needs no reference to a cue.
void GameMainUIViewNew::SetHitPoint(glm::vec2 v) { EventDistribute::DisposeEvent(AppEventType::CHANGE_WHITE_HIT_POINT, v); }

void GameMainUIViewNew::GotoShopListener() {
  UIManager::GetInstance()->Display<ShopUIView>(std::make_shared<ShopContent>());
}
