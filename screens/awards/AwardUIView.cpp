/*
 * Runs the awards screen: stars that pop up one after another, a list of the rewards received, and
 * a button that closes the view. StartUp() finds the three parts and must come before Display(),
 * which starts the stars and passes the reward list through AwardMiddleMono to
 * RewardItems::Show(). That fills one PropItemContent per reward and keeps the items, so a later
 * showing reuses them. Disable() hides items and stars again. The parts look up their children by
 * path on first use and leave references that are already set untouched.
 */
#include "screens/awards/AwardUIView.h"

#include "data/GameModelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "screens/common/ScreenParts.h"

#include <glm/glm.hpp>

#include <exception>
#include <memory>

using ScreenParts::At;

namespace {

// Length of one star's growth. The last stars start after a delay of 0.5, so the whole effect ends
// at 0.5 + 0.5 = 1.0.
constexpr float kStarGrow = 0.5f;

}  // namespace

// ---- one reward ----

void PropItemContent::Find() {
  // The flag is set before the lookups, so they run once even if a child is missing; a child added
  // later is not picked up.
  if (found_) return;
  found_ = true;
  if (!icon) icon = At<Engine::Image>(&GetTransform(), "icon");
  if (!num) num = At<Engine::Text>(&GetTransform(), "num/Text");
  if (!propName) propName = At<Engine::Text>(&GetTransform(), "name");
}

// Returns false, with icon and labels unchanged, when the prop is unknown or the table cannot be
// read. A missing child does not count as failure: that label is just skipped.
bool PropItemContent::SetProp(int32_t propId, int32_t count) {
  Find();
  std::shared_ptr<GamePropModel> prop;
  try {
    prop = GameModelManager::GetPropByID(propId);
  } catch (const std::exception& e) {
    Engine::Log().error("rewards: the prop table cannot be read: {}", e.what());
  }
  if (!prop) return false;
  if (auto* image = icon.Get()) image->sprite = prop->ico_resPath;
  if (auto* text = num.Get()) text->text = "×" + std::to_string(count);
  if (auto* text = propName.Get()) text->text = ScreenParts::PropName(*prop);
  return true;
}

// Returns the number of items made visible, which can be lower than rewards.size(). Example with
// an empty pool and three rewards, the second unknown: the first takes slot 0; slot 1 is created
// for the second but stays hidden; the third reuses slot 1, and the result is 2, with no gap in
// the list.
int RewardItems::Show(Engine::GameObject* parent, const RewardList& rewards, const std::string& itemTemplate,
                      const char* owner) {
  // Comes before the parent check and the loop, so that items from an earlier, longer list never
  // stay visible.
  HideAll();
  if (!parent) return 0;
  size_t shown = 0;
  for (const auto& [propId, count] : rewards) {
    // A slot needs a new item when the pool is too short or when its reference has become empty.
    if (shown >= items_.size() || !items_[shown]) {
      PropItemContent* made = nullptr;
      try {
        Engine::GameObject* item = Engine::Instantiate(itemTemplate, &parent->GetTransform());
        item->SetName("award" + std::to_string(items_.size()));
        // Stays inactive until SetProp() succeeds, so an unfilled item is not seen.
        item->SetActive(false);
        made = item->GetComponent<PropItemContent>();
      } catch (const std::exception& e) {
        Engine::Log().error("{}: reward items cannot be made from '{}': {}", owner, itemTemplate, e.what());
      }
      // Null if Instantiate() threw or the template has no PropItemContent. The next reward would
      // use the same template, so the loop stops; items already shown remain.
      if (!made) break;
      // `shown` never exceeds items_.size(), so an appended item lands exactly at index `shown`,
      // which is read next.
      if (shown < items_.size()) {
        items_[shown] = made;
      } else {
        items_.emplace_back(made);
      }
    }
    PropItemContent* item = items_[shown].Get();
    if (!item->SetProp(propId, count)) {
      Engine::Log().warn("{}: a reward names prop {}, which the prop table does not have; it is not shown", owner, propId);
      // Skips the increment, leaving this slot for the next reward.
      continue;
    }
    item->GetGameObject()->SetActive(true);
    ++shown;
  }
  return static_cast<int>(shown);
}

void RewardItems::HideAll() {
  for (const auto& item : items_) {
    if (PropItemContent* p = item.Get()) p->GetGameObject()->SetActive(false);
  }
}

// ---- stars ----

void AwardTopMono::Find() {
  if (found_) return;
  found_ = true;
  const Engine::Transform& self = GetTransform();
  if (!middleStar) middleStar = ScreenParts::ObjectAt(self, "StarBody/middlestar");
  if (!leftSatr) leftSatr = ScreenParts::ObjectAt(self, "StarBody/leftStar");
  if (!leftStar1) leftStar1 = ScreenParts::ObjectAt(self, "StarBody/leftStar1");
  if (!rightSatr) rightSatr = ScreenParts::ObjectAt(self, "StarBody/rightStar");
  // Field and child names differ here: rightStar2 comes from "rightstar1". The paths must match
  // the template's spelling.
  if (!rightStar2) rightStar2 = ScreenParts::ObjectAt(self, "StarBody/rightstar1");
}

void AwardTopMono::PlayStars() {
  Find();
  const std::array<std::pair<Engine::GameObject*, float>, 5> stars{{{middleStar.Get(), 0.0f},
                                                                    {leftSatr.Get(), 0.3f},
                                                                    {leftStar1.Get(), 0.3f},
                                                                    {rightSatr.Get(), 0.5f},
                                                                    {rightStar2.Get(), 0.5f}}};
  for (size_t i = 0; i < stars.size(); ++i) {
    // Stops a tween left from an earlier showing, which would otherwise compete with the new one
    // for the same scale.
    tweens_[i].Kill();
    Engine::GameObject* star = stars[i].first;
    if (!star) continue;
    // Set at once, because the tween waits for its delay and the star would show at its old size
    // until then.
    star->GetTransform().SetLocalScale(glm::vec3(0.0f));
    tweens_[i] = Engine::Tweens::Scale(star->GetTransform(), glm::vec3(1.0f), kStarGrow);
    tweens_[i].SetDelay(stars[i].second).SetEase(Engine::Ease::OutBack);
  }
}

void AwardTopMono::HideStars() {
  Find();
  // Tweens go first; one still running would scale its star up again after the reset.
  for (auto& tween : tweens_) tween.Kill();
  for (Engine::GameObject* star : {middleStar.Get(), leftSatr.Get(), leftStar1.Get(), rightSatr.Get(), rightStar2.Get()}) {
    if (star) star->GetTransform().SetLocalScale(glm::vec3(0.0f));
  }
}

// ---- rewards list ----

void AwardMiddleMono::Find() {
  if (found_) return;
  found_ = true;
  if (!bodyParent) bodyParent = ScreenParts::ObjectAt(GetTransform(), "awards/Viewport/Content");
  if (!emptyState) emptyState = ScreenParts::ObjectAt(GetTransform(), "Empty");
  ScreenParts::SetText(GetTransform(), "Empty", Vorel::Strings::Get("awards.none"));
  if (!bodyParent) Engine::Log().error("AwardMiddleMono: no 'awards/Viewport/Content' under {}", Name());
}

int AwardMiddleMono::ShowAwards(const RewardList& rewards) {
  Find();
  const int shown = awardsItems.Show(bodyParent.Get(), rewards, itemTemplate, "awards");
  // Depends on what was shown, not on the list's length: a list of unknown props also brings up
  // the empty notice.
  if (Engine::GameObject* empty = emptyState.Get()) empty->SetActive(shown == 0);
  return shown;
}

void AwardMiddleMono::HideAwards() { awardsItems.HideAll(); }

// ---- the view ----

void AwardUIView::StartUp() {
  UIView::StartUp();
  Engine::GameObject& self = *GetGameObject();
  top_ = self.GetComponentInChildren<AwardTopMono>(true);
  middle_ = self.GetComponentInChildren<AwardMiddleMono>(true);
  bottom_ = self.GetComponentInChildren<AwardbuttomMono>(true);
  if (!top_ || !middle_ || !bottom_) Engine::Log().error("AwardUIView: a part of the awards screen is missing");
  ScreenParts::SetText(GetTransform(), "Root/Title", Vorel::Strings::Get("awards.title"));
  if (AwardbuttomMono* bottom = bottom_.Get()) {
    ScreenParts::SetText(bottom->GetTransform(), "continue/Text", Vorel::Strings::Get("awards.continue"));
    bottom->continueBtn = ScreenParts::Wire(
        bottom->GetTransform(), "continue", [] { UIManager::GetInstance()->Disable<AwardUIView>(); }, "AwardUIView");
  }
  // Puts the stars at zero scale before the first Display().
  if (AwardTopMono* top = top_.Get()) top->HideStars();
}

void AwardUIView::Display(ContentPtr content) {
  // Passed on without std::move, since `content` is still read below; Disable() can move it
  // because it does not use it again.
  UIView::Display(content);
  // Gives null for missing content as well as for another content type; both end in an empty list
  // and the empty notice.
  const auto* award = dynamic_cast<const AwardContent*>(content.get());
  if (!award) Engine::Log().warn("AwardUIView: shown without an AwardContent; no rewards listed");
  if (AwardTopMono* top = TopMono()) top->PlayStars();
  if (AwardMiddleMono* middle = MiddleMono()) middle->ShowAwards(award ? award->GetPropModels() : RewardList{});
}

void AwardUIView::Disable(ContentPtr content) {
  UIView::Disable(std::move(content));
  if (AwardMiddleMono* middle = MiddleMono()) middle->HideAwards();
  if (AwardTopMono* top = TopMono()) top->HideStars();
}
