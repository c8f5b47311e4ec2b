/*
 * Shows the result of a finished game and pays the local player in the same step. Display is the
 * entry point: it stores the content, wires the buttons, fills in the participants and the
 * comparison, then changes the player record and reports to the tasks before the numbers count up.
 * The pure helpers VisitPayout, ComparisonBar and FormatN0 turn the two pocket counts into
 * rewards, bar proportions and text. A Display that carries a result pays, so showing the same
 * result twice pays twice. Afterwards the buttons slide the panel aside, replay the visit or leave
 * through MatchManager.
 */
#include "match/PZLSettlementUIView.h"

#include "data/GameDataManager.h"
#include "data/TaskManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/util/AppUtil.h"
#include "data/PlayerDataModel.h"
#include "match/LoadMatchUIView.h"
#include "match/MatchManager.h"
#include "match/VisitWatch.h"
#include "framework/scenes/SceneController.h"
#include "framework/util/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// Upper bound of the exponent in VisitPayout::For; it also keeps the shifted score well inside
// int32_t.
constexpr int32_t kRackBalls = 15;
// The delays passed to CountUp are added to this: the last number starts at 0.7 and is done at
// 1.6.
constexpr float kCountUpTime = 0.9f;
constexpr float kPanelTime = 0.35f;

}  // namespace

// The score doubles with each pocketed ball: 0 balls give score 1, coins 1, exp 2; 3 balls give 8,
// 4, 16; 15 or more give 32768, 16384, 65536. Negative counts pay like 0. The score is odd only at
// 0 balls, so that is the one case where rounding up matters.
VisitPayout VisitPayout::For(int32_t pocketed) {
  const int32_t n = std::clamp(pocketed, 0, kRackBalls);
  VisitPayout payout;
  payout.score = int32_t{1} << n;
  payout.coins = (payout.score + 1) / 2;  // ceil(s * 0.5)
  payout.exp = payout.score * 2;
  return payout;
}

// The bar shows the true share, while the labels' split is held between a quarter and three
// quarters so neither count is squeezed out. With 9 against 1 the bar stands at 0.9 but the left
// label gets 0.75; with 6 against 2 both are 0.75.
ComparisonBar ComparisonBar::For(int32_t local, int32_t best) {
  const float n = static_cast<float>(std::max(local, 0));
  const float m = static_cast<float>(std::max(best, 0));
  ComparisonBar bar;
  // Nobody has pocketed anything: an even bar rather than an empty one.
  bar.value = n + m > 0.0f ? n / (n + m) : 0.5f;
  // A zero on either side splits the labels evenly, which also avoids dividing by zero: 0 against
  // 5 gives bar value 0 and label share 0.5.
  const float weight = (n == 0.0f || m == 0.0f) ? 1.0f : n / m;
  bar.leftLabelShare = std::clamp(weight / (weight + 1.0f), 0.25f, 0.75f);
  return bar;
}

// Commas go in from the right, so the positions still to come are not shifted: 1234567 becomes
// 1234,567 and then 1,234,567. The sign is added last, otherwise -123 would count as four
// characters and gain a comma.
std::string FormatN0(int64_t value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return negative ? "-" + digits : digits;
}

// Takes the same condition and value pair that ReportToTasks hands to TaskTrigger, and passes it
// on to the task manager.
void ReportSettlementToTasks(int32_t condition, std::any value) {
  Vorel::TaskSystem::TaskManager::Ins()->Trigger(condition, value);
}

// Paths are relative to this view's own object. A missing node is logged and returned as null, so
// callers must check; the rest of the view still works with an incomplete layout.
Engine::Transform* PZLSettlementUIView::Part(const std::string& path) const {
  Engine::Transform* found = GetGameObject()->GetTransform().Find(path);
  if (!found) Engine::Log().warn("PZLSettlementUIView: no '{}' in the layout", path);
  return found;
}

// Null means either that the node is missing, which Part logs, or that it lacks the component,
// which passes silently.
template <class T>
T* PZLSettlementUIView::PartComponent(const std::string& path) const {
  Engine::Transform* found = Part(path);
  return found ? found->GetGameObject().GetComponent<T>() : nullptr;
}

void PZLSettlementUIView::StartUp() {
  UIView::StartUp();
  if (Engine::Transform* bg = Part("BG")) panel_ = &bg->GetGameObject();
  if (Engine::Transform* root = Part("BG/Root")) root_ = &root->GetGameObject();
  mask_ = PartComponent<Engine::CanvasGroup>("Mask");
  continue_ = PartComponent<Engine::Button>("BG/continue");
  watch_ = PartComponent<Engine::Button>("BG/watch");
}

// Content of another type is refused before anything changes: no payment, no base Display, and the
// previous content stays.
void PZLSettlementUIView::Display(ContentPtr content) {
  auto result = std::dynamic_pointer_cast<PZLSettlementContent>(content);
  if (!result) {
    Engine::Log().error("PZLSettlementUIView: shown without a result; nothing is paid");
    return;
  }
  // Count-ups left from an earlier showing would otherwise keep writing old numbers into the same
  // texts.
  StopTweens();
  content_ = result;
  UIView::Display(std::move(content));
  const int32_t n = result->pocketNum1;
  const int32_t m = result->pocketNum2;

  // The way back and the panel's toggle; their earlier listeners go first.
  Engine::Ref<PZLSettlementUIView> self(this);
  // The view can be displayed repeatedly, so without clearing, one click would run a handler
  // several times, and a doubled ScalePanel would cancel itself. The view is looked up again at
  // the click, and nothing happens if it is gone.
  const auto wire = [self](Engine::Button* button, void (PZLSettlementUIView::*handler)()) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self, handler] {
      if (PZLSettlementUIView* view = self.Get()) (view->*handler)();
    });
  };
  wire(PartComponent<Engine::Button>("BG/Root/backBtn"), &PZLSettlementUIView::ScalePanel);
  wire(continue_.Get(), &PZLSettlementUIView::BackToHall);
  wire(PartComponent<Engine::Button>("BG/scaleBtn"), &PZLSettlementUIView::ScalePanel);
  wire(watch_.Get(), &PZLSettlementUIView::WatchLastVisit);
  // BackToHall switches this button off, so a view shown again has to switch it back on.
  if (Engine::Button* button = continue_.Get()) button->interactable = true;
  ArrangeButtons(VisitWatch::CanWatchThisVisit());

  if (auto* reason = PartComponent<Engine::Text>("BG/Root/reason")) reason->text = result->endReason;
  ShowParticipant("BG/Root/userMsa/avatar0", result->msa1.get(), 0);
  ShowParticipant("BG/Root/userMsa/avatar1", result->msa2.get(), 1);
  ShowComparison(n, m);

  const VisitPayout payout = VisitPayout::For(n);
  // Must be read before ChangePlayerData adds the payout; the wallet counts up from this value to
  // the new balance.
  const int32_t coinsBefore = GameDataManager::GetPlayerCoin();
  // The payment happens here. The level, wallet and statistics texts below read the player record
  // afterwards and so show the new values.
  const int32_t levelsGained = ChangePlayerData(n, payout);
  ReportToTasks(n, m);

  // The numbers count up rather than appear, one after another.
  CountUp("BG/Root/msa/score/num", 0, payout.score, 0.2f);
  CountUp("BG/Root/msa/coin/num", 0, payout.coins, 0.45f);
  CountUp("BG/Root/msa/exp/num", 0, payout.exp, 0.7f);
  CountUp("BG/Root/wallet/coin/num", coinsBefore, GameDataManager::GetPlayerCoin(), 0.45f);
  if (auto* level = PartComponent<Engine::Text>("BG/Root/wallet/level/num")) {
    level->text = Vorel::Strings::Format("common.level_n", GameDataManager::GetLevel());
  }
  if (Engine::Transform* levelUp = Part("BG/Root/wallet/levelUp")) levelUp->GetGameObject().SetActive(levelsGained > 0);
  if (auto* stats = PartComponent<Engine::Text>("BG/Root/stats")) {
    const auto player = GameDataManager::GetPlayerData();
    stats->text = Vorel::Strings::Format("result.stats", FormatN0(player->totalMatchCount),
                                         FormatN0(player->pocketBallCount), FormatN0(player->continuousPocketBallCount));
  }
}

// ScalePanel is a toggle, hence the test: called on a panel already in place it would push it
// aside.
void PZLSettlementUIView::EnterAnimEnd(ContentPtr content) {
  UIView::EnterAnimEnd(std::move(content));
  // Left aside at the end of the last visit: it comes back for this one.
  if (_scalePanel) ScalePanel();
}

// A null participant leaves the card with no portrait, level or name, so nothing of an earlier
// result remains on it.
void PZLSettlementUIView::ShowParticipant(const char* path, const PlayerMessage* shown, size_t slot) {
  Engine::Transform* card = Part(path);
  if (!card) return;
  // The computer plays a fresh room under the default opponent's face, as on the versus screen.
  PlayerMessage standIn;
  const PlayerMessage* player = shown;
  if (shown && shown->playerType == PlayerType::Ai) {
    const auto opponent = LoadMatchUIView::defaultModel();
    standIn.name = opponent->name;
    standIn.level = opponent->level;
    standIn.titlePhoto = opponent->titlePhoto;
    player = &standIn;
  }
  const auto child = [card](const char* name) -> Engine::GameObject* {
    Engine::Transform* found = card->Find(name);
    return found ? &found->GetGameObject() : nullptr;
  };
  // A portrait still loading for the previous participant could arrive late and replace the new
  // one, so it is stopped and the image emptied before the next load starts.
  if (portraits_[slot]) Engine::StopRoutine(*portraits_[slot]);
  portraits_[slot].reset();
  Engine::GameObject* photo = child("titlePhoto/mask/titlePhoto");
  Engine::Image* image = photo ? photo->GetComponent<Engine::Image>() : nullptr;
  if (image) image->SetTexture(nullptr);
  if (image && player && !player->titlePhoto.empty()) {
    portraits_[slot] = Engine::StartRoutine(AppUtil::LoadSpriteToUrl(player->titlePhoto, Engine::Ref<Engine::Image>(image)));
  }
  Engine::GameObject* level = child("titlePhoto/star/Text");
  if (auto* text = level ? level->GetComponent<Engine::Text>() : nullptr) text->text = player ? std::to_string(player->level) : "";
  Engine::GameObject* name = child("name");
  if (auto* text = name ? name->GetComponent<Engine::Text>() : nullptr) text->text = player ? player->name : "";
}

void PZLSettlementUIView::ShowComparison(int32_t n, int32_t m) {
  const ComparisonBar bar = ComparisonBar::For(n, m);
  if (auto* slider = PartComponent<Engine::Slider>("BG/Root/Slider")) {
    // Maps the 0 to 1 share onto the slider's own range: with a range of 0 to 10, a share of 0.75
    // becomes 7.5.
    slider->SetValueWithoutNotify(slider->minValue + bar.value * (slider->maxValue - slider->minValue));
  }
  // The two counts share the bar's width, each over its own side.
  const auto label = [this](const char* path, float from, float to, int32_t count) {
    Engine::Transform* found = Part(path);
    if (!found) return;
    if (auto* rect = found->GetGameObject().GetComponent<Engine::RectTransform>()) {
      rect->SetAnchorMin({from, 0.0f});
      rect->SetAnchorMax({to, 1.0f});
    }
    if (auto* text = found->GetGameObject().GetComponent<Engine::Text>()) text->text = std::to_string(count);
  };
  label("BG/Root/Slider/b/0", 0.0f, bar.leftLabelShare, n);
  label("BG/Root/Slider/b/1", bar.leftLabelShare, 1.0f, m);
}

// The start value is written at once, so the text is right during the delay; when both ends are
// equal no tween is made.
void PZLSettlementUIView::CountUp(const char* path, int64_t from, int64_t to, float delay) {
  auto* text = PartComponent<Engine::Text>(path);
  if (!text) return;
  text->text = FormatN0(from);
  if (from == to) return;
  // The running value lives outside the text because the text holds only rounded, comma-grouped
  // digits. Getter and setter share it.
  auto shown = std::make_shared<float>(static_cast<float>(from));
  tweens_.push_back(Engine::Tweens::To([shown] { return *shown; },
                                       [shown, text](float v) {
                                         *shown = v;
                                         text->text = FormatN0(std::llround(v));
                                       },
                                       static_cast<float>(to), kCountUpTime)
                        .SetDelay(delay)
                        .SetTarget(text));
}

// Updates the totals, then the coins and experience, and returns AddExp's result, which Display
// treats as the number of levels gained. A negative count adds no balls but still counts as a
// match. The best count moves only when beaten: 4 replaces 3, another 4 changes nothing.
int32_t PZLSettlementUIView::ChangePlayerData(int32_t n, const VisitPayout& payout) {
  const auto player = GameDataManager::GetPlayerData();
  const int32_t counted = std::max(n, 0);
  player->pocketBallCount += counted;
  player->totalMatchCount += 1;
  if (counted > player->continuousPocketBallCount) player->continuousPocketBallCount = counted;
  // Comes after the three counters so that they are part of what is saved; coins and experience go
  // through their own calls next.
  GameDataManager::SavePlayerData();
  GameDataManager::ChangePlayerCoin(payout.coins);
  return GameDataManager::AddExp(payout.exp);
}

// Does nothing while no TaskTrigger is set. Conditions that carry no number get an empty std::any,
// and a tie with the room's best does not report Mvp.
void PZLSettlementUIView::ReportToTasks(int32_t n, int32_t m) {
  if (!TaskTrigger) return;
  TaskTrigger(PocketNum, n);
  TaskTrigger(GameNum, std::any());
  TaskTrigger(ContinuousPocket, n);
  // Only a count strictly above the room's best makes the local player its MVP.
  if (m < n) TaskTrigger(Mvp, std::any());
}

// Flips between in place and lowered by asideOffset, with the mask faded out while lowered so the
// table can be seen.
void PZLSettlementUIView::ScalePanel() {
  Engine::GameObject* panel = panel_.Get();
  auto* rect = panel ? panel->GetComponent<Engine::RectTransform>() : nullptr;
  const bool aside = !_scalePanel;
  if (rect) {
    // Two tweens would fight over the position. The new one starts from wherever the panel is, so
    // a press halfway turns it round without a jump.
    panelMove_.Kill();
    panelMove_ = Engine::Tweens::To([rect] { return rect->AnchoredPosition(); },
                                    [rect](glm::vec2 v) { rect->SetAnchoredPosition(v); },
                                    glm::vec2(0.0f, aside ? -asideOffset : 0.0f), kPanelTime)
                     .SetEase(aside ? Engine::Ease::InOutQuad : Engine::Ease::OutBack)
                     .SetTarget(panel);
  }
  if (Engine::CanvasGroup* mask = mask_.Get()) {
    maskFade_.Kill();
    maskFade_ = Engine::Tweens::Fade([mask] { return mask->alpha; }, [mask](float a) { mask->alpha = a; }, aside ? 0.0f : 1.0f,
                                     kPanelTime)
                    .SetTarget(mask);
  }
  if (auto* label = PartComponent<Engine::Text>("BG/scaleBtn/Text")) label->text = aside ? "▲" : "▼";
  _scalePanel = aside;
}

void PZLSettlementUIView::BackToHall() {
  // One press: a second would queue a second trip to the hall behind the same upload.
  if (Engine::Button* button = continue_.Get()) button->interactable = false;
  MatchManager::GetInstance()->ExitToHall();
}

// Hides the result while the visit is replayed and shows it again through the callback.
void PZLSettlementUIView::WatchLastVisit() {
  Engine::Ref<PZLSettlementUIView> self(this);
  const bool started = VisitWatch::WatchThisVisit([self] {
    // Back as it was, unless the visit has been left meanwhile (the hall is on its way).
    PZLSettlementUIView* view = self.Get();
    if (!view || MatchManager::GetInstance()->dispose || !SceneController::IsScene(SceneController::Scene_Game)) return;
    view->GetGameObject()->SetActive(true);
  });
  // Only a replay that started will call back, so hiding the view otherwise would leave the player
  // without a result or a way out.
  if (started) GetGameObject()->SetActive(false);
}

// Only the horizontal position and the width come from the chosen row; height and vertical
// position stay as laid out. The watch button is placed only when it is shown.
void PZLSettlementUIView::ArrangeButtons(bool withWatch) {
  const ButtonRow& row = withWatch ? threeButtons : twoButtons;
  const auto place = [this](const char* path, float x, float width) {
    Engine::Transform* found = Part(path);
    auto* rect = found ? found->GetGameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return;
    rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
    rect->SetSizeDelta({width, rect->SizeDelta().y});
  };
  place("BG/Root/backBtn", row.viewTableX, row.viewTableWidth);
  place("BG/continue", row.continueX, row.continueWidth);
  if (Engine::Button* button = watch_.Get()) {
    button->GetGameObject()->SetActive(withWatch);
    if (withWatch) place("BG/watch", row.watchX, row.watchWidth);
  }
}

// Covers the count-ups only; the panel and mask tweens have their own handles and are replaced in
// ScalePanel.
void PZLSettlementUIView::StopTweens() {
  for (auto& tween : tweens_) tween.Kill();
  tweens_.clear();
}

// The count-ups are stopped before the base class disables the view, so none goes on writing to
// its texts.
void PZLSettlementUIView::Disable(ContentPtr content) {
  StopTweens();
  UIView::Disable(std::move(content));
}
