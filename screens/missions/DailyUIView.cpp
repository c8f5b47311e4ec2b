/*
 * Shows the missions as a deck of cards, with the top card's rewards and a button that collects
 * them or closes the screen. BuildCards fills the deck from the task manager, and ShowTop raises
 * RETURN_CUR_TASK with the top card's task; the bottom part hears it, shows the rewards and raises
 * CHANGE_DAILY_STATE, which it also hears itself to set its button. A successful claim raises
 * REFRESH_DAILY_TASK, which rebuilds the deck and starts the same chain again. The order of the
 * card objects under their parent is the order of the deck, with the last one on top.
 */
#include "screens/missions/DailyUIView.h"

#include "data/GameDataManager.h"
#include "data/TaskManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "screens/common/ScreenParts.h"
#include "screens/shop/ShopUIView.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <exception>
#include <utility>

using Reg::AppEventType;
using Reg::EventDistribute;
using ScreenParts::At;
using Vorel::Strings::Get;
using Vorel::TaskSystem::PlayerTaskDataModel;
using Vorel::TaskSystem::TaskManager;

namespace {

/// How far each card under the top one sits, and how many show their edge.
constexpr glm::vec2 kFanStep{14.0f, -12.0f};
// Cards at depth 0, 1 and 2 are visible; deeper ones share the place of depth 2 and are made
// transparent in ShowTop.
constexpr int kFanDepth = 2;
constexpr float kFanLift = 0.12f;

// Turns an unreadable task table into a logged error and a null row, so callers need only test for
// null: the card then shows the bare id and the rewards stay empty.
std::shared_ptr<TaskConfigModel> RowOf(int32_t taskID) {
  try {
    return TaskManager::Ins()->GetTaskRow(taskID);
  } catch (const std::exception& e) {
    Engine::Log().error("missions: the task table cannot be read: {}", e.what());
    return nullptr;
  }
}

}  // namespace

// ---- progress ----

TaskProgress TaskProgress::Of(const PlayerTaskDataModel& task) {
  // Sums over all conditions of the task. Counts of 3 and 5 against required counts of 5 and 10
  // give total 8 and target 15, shown as "8/15". Without a row the target stays 0.
  TaskProgress progress;
  for (const auto& [condition, count] : task.conditionProgress) progress.total += count;
  if (const auto row = RowOf(task.taskID)) {
    for (const auto& [condition, count] : row->conditionCounts) progress.target += count;
  }
  return progress;
}

float TaskProgress::Fill() const {
  // Avoids a division by zero: a task with nothing to count, or without a readable row, shows a
  // full bar.
  if (target <= 0) return 1.0f;
  return std::clamp(static_cast<float>(total) / static_cast<float>(target), 0.0f, 1.0f);
}

// ---- a card ----

void TaskItemContent::Find() {
  if (found_) return;
  found_ = true;
  if (!describeText) describeText = At<Engine::Text>(&GetTransform(), "Content");
  if (!titleText) titleText = At<Engine::Text>(&GetTransform(), "Title");
  if (!progressText) progressText = At<Engine::Text>(&GetTransform(), "Slider/content");
  if (!fillImage) fillImage = At<Engine::Image>(&GetTransform(), "Slider/fill");
  // Read once, before ShowTop first tints the card. Taking it later would pick up an already
  // lightened colour, and the card would grow paler with each change of the deck.
  if (auto* image = GetComponent<Engine::Image>()) baseColor = image->color;
}

void TaskItemContent::SetTask(TaskRecord task) {
  Find();
  task_ = std::move(task);
  // A null record is stored, but the texts of the previous task stay on the card.
  if (!task_) return;
  const auto row = RowOf(task_->taskID);
  const std::string id = std::to_string(task_->taskID);
  if (auto* text = titleText.Get()) text->text = row ? ScreenParts::TableText("task.title." + id, row->title) : id;
  if (auto* text = describeText.Get()) text->text = row ? ScreenParts::TableText("task.des." + id, row->des) : "";
  const TaskProgress progress = TaskProgress::Of(*task_);
  if (auto* text = progressText.Get()) text->text = fmt::format("{}/{}", progress.total, progress.target);
  if (auto* image = fillImage.Get()) image->fillAmount = progress.Fill();
}

// ---- top bar ----

void DailyTopMono::Find() {
  if (found_) return;
  found_ = true;
  if (!backBtn) backBtn = At<Engine::Button>(&GetTransform(), "Backbtn");
  if (!gotoShopBtn) gotoShopBtn = At<Engine::Button>(&GetTransform(), "moneyPanel/Coin/Coin");
  if (!coinText) coinText = At<Engine::Text>(&GetTransform(), "moneyPanel/Coin/coinText");
  ScreenParts::SetText(GetTransform(), "Backbtn/Text", Get("common.back"));
  ScreenParts::SetText(GetTransform(), "title", Get("missions.title"));
}

void DailyTopMono::SetCoin() {
  Find();
  coins_.Show(coinText.Get(), GameDataManager::GetPlayerCoin());
}

// ---- the cards ----

void DailyMiddleMono::Find() {
  // Runs once, on the first call; a second run would add the button listeners again, and one press
  // would then move two cards.
  if (found_) return;
  found_ = true;
  const Engine::Transform& self = GetTransform();
  if (!parentBody) parentBody = ScreenParts::ObjectAt(self, "CardPanel/CardLists");
  if (!leftBtn) leftBtn = At<Engine::Button>(&self, "CardPanel/BtnPanel/Leftbtn");
  if (!rightBtn) rightBtn = At<Engine::Button>(&self, "CardPanel/BtnPanel/rightBtn");
  if (!progressText) progressText = At<Engine::Text>(&self, "CardPanel/progress");
  if (!emptyState) emptyState = ScreenParts::ObjectAt(self, "CardPanel/Empty");
  ScreenParts::SetText(self, "CardPanel/Empty/Title", Get("missions.empty.title"));
  ScreenParts::SetText(self, "CardPanel/Empty/Message", Get("missions.empty.message"));
  // The listeners hold a Ref rather than `this`, so a press after the component is gone is
  // ignored.
  Engine::Ref<DailyMiddleMono> me(this);
  if (auto* button = leftBtn.Get()) {
    button->onClick.AddListener([me] {
      if (DailyMiddleMono* m = me.Get()) m->Left();
    });
  }
  if (auto* button = rightBtn.Get()) {
    button->onClick.AddListener([me] {
      if (DailyMiddleMono* m = me.Get()) m->Right();
    });
  }
  if (!parentBody) Engine::Log().error("DailyMiddleMono: no 'CardPanel/CardLists' under {}", Name());
}

void DailyMiddleMono::OnEnable() {
  EventDistribute::AddLintener(AppEventType::REFRESH_DAILY_TASK, Reg::Callback::Create(this, &DailyMiddleMono::RefreshCards));
}

void DailyMiddleMono::OnDisable() {
  // A newly made callback serves to remove the old one, so it has to name the same object and
  // method as in OnEnable.
  ScreenParts::Unlisten(AppEventType::REFRESH_DAILY_TASK, Reg::Callback::Create(this, &DailyMiddleMono::RefreshCards));
}

void DailyMiddleMono::RefreshCards(const Reg::AppEvent&) { BuildCards(); }

// Lists the cards from bottom to top, in sibling order. Hidden and destroyed cards are left out,
// which keeps spare cards from being counted or turned up as the top card.
std::vector<TaskItemContent*> DailyMiddleMono::Stack() const {
  std::vector<TaskItemContent*> stack;
  const Engine::GameObject* body = parentBody.Get();
  if (!body) return stack;
  const Engine::Transform& t = body->GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    Engine::GameObject& card = t.GetChild(i)->GetGameObject();
    if (!card.ActiveSelf() || card.IsDestroyed()) continue;
    if (auto* item = card.GetComponent<TaskItemContent>()) stack.push_back(item);
  }
  return stack;
}

TaskRecord DailyMiddleMono::TopTask() const {
  const auto stack = Stack();
  return stack.empty() ? nullptr : stack.back()->DataModel();
}

std::string DailyMiddleMono::Counter() const { return progressText ? progressText->text : std::string{}; }

void DailyMiddleMono::BuildCards() {
  Find();
  // Everything is hidden first, and only cards that receive a task are shown again below; a list
  // that has become shorter thus leaves no old card in Stack.
  for (const auto& card : taskItems) {
    if (TaskItemContent* c = card.Get()) c->GetGameObject()->SetActive(false);
  }
  TaskManager::TaskList tasks;
  try {
    tasks = TaskManager::Ins()->GetTaskList();
  } catch (const std::exception& e) {
    // The list stays empty after a failure, so the screen goes on to its empty state.
    Engine::Log().error("missions: the missions cannot be listed: {}", e.what());
  }
  const int n = static_cast<int>(tasks.size());
  Engine::GameObject* body = parentBody.Get();
  int made = 0;
  for (int i = 0; i < n && body; ++i) {
    // Cards are reused by position. A new one is made past the end of the list, or where the Ref
    // no longer leads to a living card.
    if (static_cast<size_t>(i) >= taskItems.size() || !taskItems[static_cast<size_t>(i)]) {
      TaskItemContent* card = nullptr;
      try {
        Engine::GameObject* object = Engine::Instantiate(cardTemplate, &body->GetTransform());
        object->SetName("card" + std::to_string(i));
        card = object->GetComponent<TaskItemContent>();
      } catch (const std::exception& e) {
        Engine::Log().error("missions: cards cannot be made from '{}': {}", cardTemplate, e.what());
      }
      // Without a usable card the loop ends; `made` then counts the cards that really exist, and
      // the counter and buttons go by it.
      if (!card) break;
      if (static_cast<size_t>(i) < taskItems.size()) {
        taskItems[static_cast<size_t>(i)] = card;
      } else {
        taskItems.emplace_back(card);
      }
    }
    TaskItemContent* card = taskItems[static_cast<size_t>(i)].Get();
    // The first mission of the list is the last card, drawn on top.
    card->GetTransform().SetSiblingIndex(i);
    card->GetGameObject()->SetActive(true);
    // With three tasks, card 0 at the bottom gets task 2, card 1 gets task 1 and card 2 on top
    // gets task 0. The sibling index is set anew above because Left and Right have moved the cards
    // around since the last build.
    card->SetTask(tasks[static_cast<size_t>(n - 1 - i)]);
    ++made;
  }
  // A rebuild goes back to the first mission, whichever card was on top before.
  curIndex = 1;
  taskCount = made;
  if (Engine::GameObject* empty = emptyState.Get()) empty->SetActive(made == 0);
  if (made == 0) {
    if (auto* text = progressText.Get()) text->text = "0/0";
    for (Engine::Button* button : {leftBtn.Get(), rightBtn.Get()}) {
      if (button) button->interactable = false;
    }
    // Told directly: with no card on top, ShowTop would raise no event, and the bottom part would
    // keep the rewards of the last task. The early return also keeps the hidden cards in
    // `taskItems` for a later list.
    if (DailyButtomMono* b = buttom.Get()) b->SetTask(nullptr);
    return;
  }
  if (auto* text = progressText.Get()) text->text = fmt::format("1/{}", made);
  // Cards left over from a longer list go for good.
  std::vector<Engine::Ref<TaskItemContent>> kept(taskItems.begin(), taskItems.begin() + made);
  // With five cards and three tasks, cards 0 to 2 are kept and cards 3 and 4 are destroyed. They
  // are already hidden, so Stack skips them even if their objects still exist for a while.
  for (size_t i = static_cast<size_t>(made); i < taskItems.size(); ++i) {
    if (TaskItemContent* spare = taskItems[i].Get()) {
      if (Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull()) runtime->Destroy(spare->GetGameObject());
    }
  }
  taskItems = std::move(kept);
  ShowTop();
}

void DailyMiddleMono::ShowTop() {
  const auto stack = Stack();
  const int size = static_cast<int>(stack.size());
  for (int i = 0; i < size; ++i) {
    // In a deck of five the top card (i = 4) has depth 0, the next two have 1 and 2, and the last
    // two are held at 2. Depth 1 lies at (14, -12) and depth 2 at (28, -24).
    const int depth = std::min(size - 1 - i, kFanDepth);
    TaskItemContent* card = stack[static_cast<size_t>(i)];
    if (auto* rect = card->GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition(kFanStep * static_cast<float>(depth));
    // Cards further down are lighter, so the edges of the deck read as cards.
    if (auto* image = card->GetComponent<Engine::Image>()) {
      const float lift = kFanLift * static_cast<float>(depth);
      // Mixed from `baseColor`, not from the current colour, so repeated calls give the same
      // result; the alpha is left as it was.
      image->color = glm::vec4(glm::mix(glm::vec3(card->baseColor), glm::vec3(1.0f), lift), card->baseColor.w);
    }
    // Cards deeper than the fan lie wholly under the others: not drawn at all.
    if (auto* group = card->GetComponent<Engine::CanvasGroup>()) group->alpha = size - 1 - i > kFanDepth ? 0.0f : 1.0f;
  }
  // Left and Right check the same limits, so the deck does not wrap around at either end.
  if (auto* button = leftBtn.Get()) button->interactable = curIndex > 1;
  if (auto* button = rightBtn.Get()) button->interactable = curIndex < taskCount;
  if (!stack.empty()) EventDistribute::DisposeEvent(AppEventType::RETURN_CUR_TASK, stack.back()->DataModel());
}

void DailyMiddleMono::Left() {
  if (curIndex <= 1 || taskCount == 0) return;
  --curIndex;
  if (auto* text = progressText.Get()) text->text = fmt::format("{}/{}", curIndex, taskCount);
  const auto stack = Stack();
  // Undoes one step of Right, which put the former top card at the bottom. From the order C, B, A
  // with A on top, Right gives A, C, B at "2/3", and Left brings A back to the end at "1/3".
  if (!stack.empty()) stack.front()->GetTransform().SetAsLastSibling();
  ShowTop();
}

void DailyMiddleMono::Right() {
  if (curIndex >= taskCount) return;
  ++curIndex;
  if (auto* text = progressText.Get()) text->text = fmt::format("{}/{}", curIndex, taskCount);
  const auto stack = Stack();
  // Sending the top card to the bottom uncovers the next mission, while the order of the other
  // cards stays the same.
  if (!stack.empty()) stack.back()->GetTransform().SetAsFirstSibling();
  ShowTop();
}

// ---- rewards and the button ----

void DailyButtomMono::Find() {
  if (found_) return;
  found_ = true;
  const Engine::Transform& self = GetTransform();
  if (!bodyParent) bodyParent = ScreenParts::ObjectAt(self, "awards/Viewport/Content");
  if (!playBtn) playBtn = At<Engine::Button>(&self, "Playbtn");
  if (!playBtnImage) playBtnImage = At<Engine::Image>(&self, "Playbtn");
  if (!content) content = At<Engine::Text>(&self, "Playbtn/Content");
  if (!shadowContent) shadowContent = At<Engine::Text>(&self, "Playbtn/Shadow/Content");
  if (!rewardsTitle) rewardsTitle = At<Engine::Text>(&self, "title");
  if (auto* text = rewardsTitle.Get()) text->text = Get("missions.rewards");
}

void DailyButtomMono::OnEnable() {
  EventDistribute::AddLintener(AppEventType::CHANGE_DAILY_STATE, Reg::Callback::Create(this, &DailyButtomMono::ChangeState));
  // Heard only while the part is enabled, so a selection raised while it is disabled does not
  // reach it.
  EventDistribute::AddLintener(AppEventType::RETURN_CUR_TASK, Reg::Callback::Create(this, &DailyButtomMono::SelectTask));
}

void DailyButtomMono::OnDisable() {
  ScreenParts::Unlisten(AppEventType::CHANGE_DAILY_STATE, Reg::Callback::Create(this, &DailyButtomMono::ChangeState));
  ScreenParts::Unlisten(AppEventType::RETURN_CUR_TASK, Reg::Callback::Create(this, &DailyButtomMono::SelectTask));
}

void DailyButtomMono::SelectTask(const Reg::AppEvent& evt) {
  TaskRecord task;
  try {
    task = evt.GetValue<TaskRecord>();
  } catch (const std::exception& e) {
    // An event with another kind of value leaves `task` null, which SetTask shows as no selection.
    Engine::Log().warn("missions: the selected mission is not a task record: {}", e.what());
  }
  SetTask(std::move(task));
}

void DailyButtomMono::SetTask(TaskRecord task) {
  Find();
  // The old rewards are hidden before the null test, so having no task also means no rewards on
  // show.
  awardsItems.HideAll();
  playerData = std::move(task);
  if (!playerData) {
    // No task means nothing to collect, so the button closes the screen.
    SetCollectable(false);
    return;
  }
  const auto row = RowOf(playerData->taskID);
  awardsItems.Show(bodyParent.Get(), row ? row->reward : RewardList{}, awardItem, "missions");
  // The button is not set here but in ChangeState, which receives this event; the part must be
  // enabled for the button to follow the new task.
  EventDistribute::DisposeEvent(AppEventType::CHANGE_DAILY_STATE, TaskProgress::Of(*playerData).Reached());
}

void DailyButtomMono::ChangeState(const Reg::AppEvent& evt) {
  // Stays false when the event carries no bool, so the button then offers to play rather than to
  // collect.
  bool reached = false;
  try {
    reached = evt.GetValue<bool>();
  } catch (const std::exception&) {
  }
  SetCollectable(reached);
}

void DailyButtomMono::SetCollectable(bool collectable) {
  Find();
  collectable_ = collectable;
  const std::string& label = Get(collectable ? "missions.collect" : "missions.play");
  if (auto* text = content.Get()) {
    text->text = label;
    text->color = collectable ? collectText : playText;
  }
  if (auto* text = shadowContent.Get()) text->text = label;
  if (auto* image = playBtnImage.Get()) image->color = collectable ? collectColor : playColor;
  Engine::Button* button = playBtn.Get();
  if (!button) return;
  // Exactly one action at a time.
  button->onClick.RemoveAllListeners();
  Engine::Ref<DailyButtomMono> me(this);
  if (collectable) {
    button->onClick.AddListener([me] {
      if (DailyButtomMono* b = me.Get()) b->Claim();
    });
  } else {
    button->onClick.AddListener([] { UIManager::GetInstance()->Disable<DailyUIView>(); });
  }
}

bool DailyButtomMono::Claim() {
  // Keeps its own handle for the whole claim, so a change of `playerData` by an event on the way
  // cannot switch the task.
  const TaskRecord task = playerData;
  if (!task) return false;
  const auto row = RowOf(task->taskID);
  bool collected = false;
  try {
    collected = TaskManager::Ins()->ReceiveReward(task);
  } catch (const std::exception& e) {
    Engine::Log().error("missions: collecting task {} failed: {}", task->taskID, e.what());
  }
  // A refusal and an exception end alike: no award is shown and no refresh is raised, so the card
  // and its button stay as they are.
  if (!collected) {
    Engine::Log().warn("missions: task {} cannot be collected (not done, or collected already)", task->taskID);
    return false;
  }
  UIManager::GetInstance()->Display<AwardUIView>(std::make_shared<AwardContent>(row ? row->reward : RewardList{}));
  // Raised only after the task has been collected, so the rebuilt deck is read from the updated
  // list.
  EventDistribute::DisposeEvent(AppEventType::REFRESH_DAILY_TASK);
  return true;
}

// ---- the view ----

void DailyUIView::StartUp() {
  FadeInOutUIView::StartUp();
  Engine::GameObject& self = *GetGameObject();
  // Inactive children are searched too, so a part that is switched off at this moment is still
  // found.
  top_ = self.GetComponentInChildren<DailyTopMono>(true);
  middle_ = self.GetComponentInChildren<DailyMiddleMono>(true);
  bottom_ = self.GetComponentInChildren<DailyButtomMono>(true);
  if (!top_ || !middle_ || !bottom_) {
    Engine::Log().error("DailyUIView: a part of the missions screen is missing");
    // Leaves before the wiring: with a part missing, neither the back nor the shop button gets its
    // action here.
    return;
  }
  middle_->buttom = bottom_;
  // Called early because `backBtn` and `gotoShopBtn` may be filled only by this search, and the
  // listeners below need them.
  top_->Find();
  Engine::Ref<DailyUIView> me(this);
  if (auto* back = top_->backBtn.Get()) {
    back->onClick.AddListener([me] {
      if (DailyUIView* view = me.Get()) view->Back();
    });
  }
  if (auto* shop = top_->gotoShopBtn.Get()) {
    shop->onClick.AddListener([] { UIManager::GetInstance()->Display<ShopUIView>(std::make_shared<ShopContent>()); });
  }
}

void DailyUIView::Display(ContentPtr content) {
  FadeInOutUIView::Display(std::move(content));
  if (DailyTopMono* top = TopMono()) top->SetCoin();
  // Built after the base class has shown the view, as the bottom part receives the selected task
  // through an event it hears only while enabled.
  if (DailyMiddleMono* middle = MiddleMono()) middle->BuildCards();
}

void DailyUIView::OnEnable() {
  EventDistribute::AddLintener(AppEventType::ADD_SELF_COIN, Reg::Callback::Create(this, &DailyUIView::OnCoinChanged));
}

void DailyUIView::OnDisable() {
  ScreenParts::Unlisten(AppEventType::ADD_SELF_COIN, Reg::Callback::Create(this, &DailyUIView::OnCoinChanged));
}

void DailyUIView::OnCoinChanged(const Reg::AppEvent&) {
  // Keeps the amount current when the player's coins change while the view is enabled; the cards
  // are not rebuilt for it.
  if (DailyTopMono* top = TopMono()) top->SetCoin();
}

void DailyUIView::Back() { UIManager::GetInstance()->Disable<DailyUIView>(); }
