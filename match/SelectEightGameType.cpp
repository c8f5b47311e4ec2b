/*
 * Runs the quick match's table choice: a frame with the player's coins, a carousel of entry cards,
 * and the step that takes a stake and opens the matching screen. Showing the frame also shows the
 * carousel, which builds its items from the card table on its first enable and refreshes their
 * locks on every enable. A press on a card ends in ChooseEntryCard, which notes the card in the
 * match manager, takes the coins and swaps the views if that worked; otherwise a pop-up offers the
 * way to the hall. The views reach one another through UIManager, and IsKnown has to come before a
 * lookup, because the lookup would make a view that was never shown.
 */
#include "match/SelectEightGameType.h"

#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "framework/views/BGView.h"
#include "framework/views/PopUpsOKNO.h"
#include "framework/views/UIManager.h"
#include "match/LoadingMatchView.h"
#include "match/MatchManager.h"
#include "pool/ComputerLevel.h"
#include "screens/hall/HallUIView.h"

#include <algorithm>
#include <cmath>
#include <exception>

using Vorel::Strings::Format;
using Vorel::Strings::Get;

namespace {
/// The label at `path` under `root` reads the text of `key`.
void SetLabel(Engine::Transform& root, const char* path, const char* key) {
  if (Engine::Transform* found = root.Find(path)) {
    if (auto* text = found->GetGameObject().GetComponent<Engine::Text>()) text->text = Get(key);
  }
}

// ScaleAt compares a card's screen centre with this width, so both must be in the same units, or
// the largest card would not sit in the middle.
constexpr float kReferenceWidth = 1280.0f;
constexpr float kSlideTime = 0.2f;
/// How far below its place the carousel's panel starts when it slides in.
constexpr float kSlideFrom = -60.0f;
}  // namespace

// ----- The frame -----

void ChoiseModel::StartUp() {
  FadeInOutUIView::StartUp();
  // The listener holds a Ref instead of `this` and checks it at every press, so a press that finds
  // the view gone does nothing.
  Engine::Ref<ChoiseModel> self(this);
  if (auto* button = backBtn.Get()) {
    button->onClick.AddListener([self] {
      if (auto* view = self.Get()) view->Back();
    });
  }
  if (auto* text = title.Get()) text->text = Get("quick.title");
  SetLabel(GetTransform(), "Root/Top/Back/Text", "quick.back");
  SetLabel(GetTransform(), "Root/Subtitle", "quick.subtitle");
}

void ChoiseModel::Display(ContentPtr content) {
  FadeInOutUIView::Display(std::move(content));
  // Written once per display: a balance that changes while the frame stays open does not show
  // until the next one.
  if (auto* text = coinText.Get()) text->text = std::to_string(GameDataManager::GetPlayerCoin());
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::SCENE_ENTER_EIGHT_MODEL);
  UIManager::GetInstance()->Display<SelectEightGameType>(std::make_shared<SelectTypeContent>());
}

void ChoiseModel::EnterAnimEnd(ContentPtr content) {
  FadeInOutUIView::EnterAnimEnd(std::move(content));
  ShowMenuBackground(false);
}

void ShowMenuBackground(bool shown) {
  UIManager& ui = *UIManager::GetInstance();
  // Showing needs no check, but hiding does: without IsKnown in front, the lookup would create a
  // background just to hide it.
  if (shown) {
    ui.Display<BGView>(std::make_shared<BGContent>());
  } else if (ui.IsKnown<BGView>() && ui.FindDisplayUIView<BGView>()) {
    ui.Disable<BGView>();
  }
}

void ChoiseModel::Back() {
  UIManager& ui = *UIManager::GetInstance();
  // The background is asked for first, so something stands behind the two views while they leave.
  ShowMenuBackground(true);
  if (ui.IsKnown<SelectEightGameType>() && ui.FindDisplayUIView<SelectEightGameType>()) ui.Disable<SelectEightGameType>();
  ui.Disable<ChoiseModel>();
  ui.Display<HallUIView>(std::make_shared<HallContent>());
}

// ----- One card -----

float EnhanceItem::ScaleAt(float x, float width, float scaleValue) {
  // With width 1280 and scaleValue 0.7, x = 640 gives 1.7; x = 960 is mirrored to 320, half of
  // 640, and gives 1.35; x = 0 and x = 1280 give 1. The clamp holds cards far off screen, so the
  // result stays between 1 and 1 + scaleValue. A width of zero or less would break the division
  // and the clamp's bounds, hence the early 1.
  const float half = width * 0.5f;
  if (half <= 0.0f) return 1.0f;
  const float mirrored = x > half ? width - x : x;
  return 1.0f + scaleValue * std::abs(std::clamp(mirrored, -half, half) / half);
}

void EnhanceItem::Awake() {
  // A button set from outside wins; otherwise the one on the item's own object is used.
  if (!button) button = GetComponent<Engine::Button>();
  Engine::Ref<EnhanceItem> self(this);
  if (auto* clickable = button.Get()) {
    clickable->onClick.AddListener([self] {
      if (auto* item = self.Get()) item->OnClick();
    });
  }
  if (auto* text = playText.Get()) text->text = Get("quick.card.play");
}

void EnhanceItem::Update() {
  auto* rect = GetComponent<Engine::RectTransform>();
  if (!rect) return;
  // In steps of 1/20: every step draws the card's labels at another font size, and so few
  // sizes keep all of them in the text cache while the carousel scrolls.
  const float scale = std::round(ScaleAt(rect->ScreenRect().Center().x, kReferenceWidth, scaleValue) * 20.0f) / 20.0f;
  // A raw scale of 1.37 is 27.4 steps, rounded to 27, so 1.35 is written. With scaleValue 0.7 this
  // leaves 15 sizes, from 1.0 to 1.7.
  GetTransform().SetLocalScale({scale, scale, 1.0f});
}

void EnhanceItem::SetModel(std::shared_ptr<EightBallCardModel> card) {
  model = std::move(card);
  // A null card leaves the old labels standing, but the item is then dead: OnClick ignores it and
  // RefreshLocks passes over it.
  if (!model) return;
  if (auto* text = stakeText.Get()) text->text = std::to_string(model->NeedCoin);
  if (auto* text = levelText.Get()) text->text = Format("quick.card.level", model->NeedLevel);
  // A win pays twice the stake, the same rule as CardGamePayout::For, so change both together. 2LL
  // widens the product, so a large stake cannot overflow an int32_t.
  if (auto* text = winText.Get()) text->text = Format("quick.card.win", 2LL * model->NeedCoin);
  if (auto* text = lockText.Get()) text->text = Format("quick.card.locked", model->NeedLevel);
}

void EnhanceItem::Lock() {
  if (auto* clickable = button.Get()) clickable->interactable = false;
  if (auto* lock = LockObj.Get()) lock->SetActive(true);
}

void EnhanceItem::UnLock() {
  if (auto* clickable = button.Get()) clickable->interactable = true;
  if (auto* lock = LockObj.Get()) lock->SetActive(false);
}

void EnhanceItem::OnClick() {
  // The level is checked again at the press, because the lock on screen is only as fresh as the
  // last RefreshLocks.
  if (!model || !model->CanCansleLock()) return;
  ChooseEntryCard(model);
}

void ShowCoinsShort(int32_t stake, std::function<void()> toTheRooms) {
  const auto close = [] { UIManager::GetInstance()->Disable<PopUpsOKNO>(); };
  // The pop-up closes before the way out runs, so it does not stay over the hall. An empty
  // function is allowed: OK then just closes.
  auto ok = [close, toTheRooms = std::move(toTheRooms)] {
    close();
    if (toTheRooms) toTheRooms();
  };
  // A stake of 500 against 120 coins reports 380 missing. The floor of 0 covers a balance that
  // already reaches the stake.
  const int64_t missing = std::max<int64_t>(0, int64_t{stake} - GameDataManager::GetPlayerCoin());
  UIManager::GetInstance()->Display<PopUpsOKNO>(
      std::make_shared<PopUpsOKNOContent>(Get("quick.short.title"), Format("quick.short.message", missing), ok, close));
}

void BackToTheRooms() {
  UIManager& ui = *UIManager::GetInstance();
  // A frame on display knows its own way out, so its Back does the whole job. The steps below
  // serve callers that come without the frame, such as a rematch refused on the result view.
  if (ui.IsKnown<ChoiseModel>()) {
    if (auto* frame = ui.FindDisplayUIView<ChoiseModel>()) {
      frame->Back();
      return;
    }
  }
  ShowMenuBackground(true);
  if (ui.IsKnown<SelectEightGameType>() && ui.FindDisplayUIView<SelectEightGameType>()) ui.Disable<SelectEightGameType>();
  ui.Display<HallUIView>(std::make_shared<HallContent>());
}

bool ChooseEntryCard(const std::shared_ptr<EightBallCardModel>& card) {
  if (!card) return false;
  MatchManager::GetInstance()->_EightBallCardModel = card;
  // This call is the gate: a stake of 500 is passed as -500, and a refusal returns before any view
  // is hidden, so the player still has the carousel behind the pop-up.
  if (!GameDataManager::ChangePlayerCoin(-card->NeedCoin)) {
    ShowCoinsShort(card->NeedCoin, &BackToTheRooms);
    return false;
  }
  UIManager& ui = *UIManager::GetInstance();
  // The matching screen is opened before the others are hidden, so there is no moment without a
  // screen.
  ui.Display<LoadingMatchView>(std::make_shared<LoadMatchContent>());
  // Only views that were shown are hidden: looking one up would make it.
  if (ui.IsKnown<ChoiseModel>() && ui.FindDisplayUIView<ChoiseModel>()) ui.Disable<ChoiseModel>();
  if (ui.IsKnown<SelectEightGameType>() && ui.FindDisplayUIView<SelectEightGameType>()) ui.Disable<SelectEightGameType>();
  if (ui.IsKnown<HallUIView>() && ui.FindDisplayUIView<HallUIView>()) ui.Disable<HallUIView>();
  return true;
}

// ----- The carousel -----

std::vector<std::shared_ptr<EightBallCardModel>> SelectEightGameType::LoadCards(const CardRows& table) {
  std::vector<std::shared_ptr<EightBallCardModel>> cards;
  // The try spans the whole loop: a table that throws at once gives an empty list, while cards
  // gathered before a later failure are kept.
  try {
    const auto& rows = table();
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& row = rows[i];
      // A null row is dropped here too, with the same log line, so later code can read each card
      // without a check. Rows are counted from 1 in the log.
      if (!row || row->NeedCoin < 0 || row->NeedLevel < 0) {
        Engine::Log().error("card table: row {} has a negative stake or level; left out", i + 1);
        continue;
      }
      // An odd computer level is worth a warning but not the loss of the table: the row is kept
      // and its AILevel stays as it was read.
      if (row->AILevel < 0 || row->AILevel > BallPoolCore::Pool::ComputerLevel::kTop) {
        Engine::Log().warn("card table: row {} names computer level {}; the computer plays at the nearest of {} to {}",
                           i + 1, row->AILevel, BallPoolCore::Pool::ComputerLevel::kLowest,
                           BallPoolCore::Pool::ComputerLevel::kTop);
      }
      // The pointer is shared with the table, not copied into a new card, so a change to the card
      // changes the table's row.
      cards.push_back(row);
    }
  } catch (const std::exception& e) {
    Engine::Log().error("card table not read, the quick match offers no tables: {}", e.what());
  }
  return cards;
}

void SelectEightGameType::StartUp() {
  FadeInOutUIView::StartUp();
  if (!panel) {
    const auto& children = GetGameObject()->Children();
    if (!children.empty()) panel = children.front().get();
  }
  // Both slides are measured from this place, so it must be read before the first of them moves
  // the panel.
  if (auto* moved = panel.Get()) orginPos = moved->GetTransform().LocalPosition();
  if (auto* empty = emptyState.Get()) {
    if (auto* text = empty->GetComponentInChildren<Engine::Text>(true)) text->text = Get("quick.empty");
  }
}

void SelectEightGameType::BuildItems() {
  // Set before anything can fail, so a build that breaks off is logged once and not repeated at
  // every enable.
  built_ = true;
  Engine::GameObject* parentObject = itemParent.Get();
  Engine::Transform* parent = parentObject ? &parentObject->GetTransform() : nullptr;
  if (!parent) {
    Engine::Log().error("SelectEightGameType: no place for the cards in the layout");
    return;
  }
  for (const auto& card : LoadCards(cardRows)) {
    try {
      Engine::GameObject* made = Engine::Instantiate(itemTemplate, parent);
      auto* item = made ? made->GetComponent<EnhanceItem>() : nullptr;
      if (!item) {
        Engine::Log().error("SelectEightGameType: '{}' is not a card item", itemTemplate);
        return;
      }
      item->SetModel(card);
      _eightItems.emplace_back(item);
      // The item is already in the list, so the numbering starts at Card1.
      made->SetName("Card" + std::to_string(_eightItems.size()));  // scripts press cards by name
    } catch (const std::exception& e) {
      Engine::Log().error("SelectEightGameType: a card could not be made: {}", e.what());
      return;
    }
  }
  if (auto* empty = emptyState.Get()) empty->SetActive(_eightItems.empty());
  // At start the carousel shows its first card.
  if (auto* scroll = _scrollRect.Get()) scroll->SetHorizontalNormalizedPosition(0.0f);
}

void SelectEightGameType::RefreshLocks() {
  for (const auto& held : _eightItems) {
    EnhanceItem* item = held.Get();
    if (!item || !item->model) continue;
    if (item->model->CanCansleLock()) {
      item->UnLock();
    } else {
      item->Lock();
    }
  }
}

void SelectEightGameType::OnEnable() {
  // The items must exist before their locks are set. Later enables skip the build but still
  // refresh the locks, which picks up a level gained in between.
  if (!built_) BuildItems();
  RefreshLocks();
}

void SelectEightGameType::Display(ContentPtr content) {
  FadeInOutUIView::Display(std::move(content));
  if (Engine::GameObject* panelObject = panel.Get()) {
    Engine::Transform* moved = &panelObject->GetTransform();
    // A slide still running from Disable would go on moving the panel, so it is stopped before the
    // start position is set: 60 units below orginPos, covered in 0.2 seconds.
    slide_.Kill();
    moved->SetLocalPosition({orginPos.x, orginPos.y + kSlideFrom, orginPos.z});
    slide_ = Engine::Tweens::MoveLocal(*moved, orginPos, kSlideTime);
  }
}

void SelectEightGameType::Disable(ContentPtr content) {
  FadeInOutUIView::Disable(std::move(content));
  if (Engine::GameObject* panelObject = panel.Get()) {
    Engine::Transform* moved = &panelObject->GetTransform();
    slide_.Kill();
    // The slide out starts from wherever the panel is now, so a view closed halfway through its
    // entry turns back without a jump.
    slide_ = Engine::Tweens::MoveLocal(*moved, {orginPos.x, orginPos.y + kSlideFrom, orginPos.z}, kSlideTime);
  }
}
