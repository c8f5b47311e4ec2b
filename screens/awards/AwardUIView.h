#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/views/AbsContent.h"
#include "framework/views/UIView.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// Prop id -> count, in the order the table lists them.
using RewardList = std::vector<std::pair<int32_t, int32_t>>;

/// What the awards screen shows: the props a claim gave.
class AwardContent : public AbsContent {
 public:
  AwardContent() = default;
  explicit AwardContent(RewardList dicAwards) : propModels(std::move(dicAwards)) {}

  /// The rewards; none when the content was made without any.
  RewardList GetPropModels() const { return propModels.value_or(RewardList{}); }

  std::optional<RewardList> propModels;
};

/// One reward: a prop's icon and count (the missions screen and the awards screen).
class PropItemContent : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }

  /// Shows prop `propId` times `count`; false (and nothing shown) for a prop the prop table
  /// does not have.
  bool SetProp(int32_t propId, int32_t count);

  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::Text> num;
  Engine::Ref<Engine::Text> propName;

 private:
  void Find();
  bool found_ = false;
};

/// Fills a list of reward items from a template, reusing the items made so far.
class RewardItems {
 public:
  /// Shows `rewards` under `parent`; unknown props are left out with a log line naming `owner`.
  /// Returns the number of items shown.
  int Show(Engine::GameObject* parent, const RewardList& rewards, const std::string& itemTemplate, const char* owner);
  void HideAll();
  const std::vector<Engine::Ref<PropItemContent>>& Items() const { return items_; }

 private:
  std::vector<Engine::Ref<PropItemContent>> items_;
};

/// The five stars over the awards card.
class AwardTopMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }

  /// The middle star grows from nothing to full over 0.5 s at once, the left ones after 0.3 s,
  /// the right ones after 0.5 s.
  void PlayStars();
  /// All five at size 0, ready for the next showing.
  void HideStars();

  Engine::Ref<Engine::GameObject> middleStar;
  Engine::Ref<Engine::GameObject> leftSatr;
  Engine::Ref<Engine::GameObject> leftStar1;
  Engine::Ref<Engine::GameObject> rightSatr;
  Engine::Ref<Engine::GameObject> rightStar2;

 private:
  void Find();
  bool found_ = false;
  std::array<Engine::Tween, 5> tweens_;
};

/// The list of received props.
class AwardMiddleMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }

  int ShowAwards(const RewardList& rewards);
  void HideAwards();

  Engine::Ref<Engine::GameObject> bodyParent;
  std::string itemTemplate = "View/PropItem";
  Engine::Ref<Engine::GameObject> emptyState;
  RewardItems awardsItems;

 private:
  void Find();
  bool found_ = false;
};

/// The continue button.
class AwardbuttomMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override {}

  Engine::Ref<Engine::Button> continueBtn;
};

/// Celebrates a claim: five stars pop in over the props received; "Continue" closes it. It only
/// shows what it is given: the task system has already paid the reward.
class AwardUIView : public UIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::AwardUI; }
  uint32_t FrameHooks() const override { return 0; }

  void Display(ContentPtr content) override;
  void Disable(ContentPtr content) override;

  AwardTopMono* TopMono() const { return top_.Get(); }
  AwardMiddleMono* MiddleMono() const { return middle_.Get(); }

 protected:
  void StartUp() override;

 private:
  Engine::Ref<AwardTopMono> top_;
  Engine::Ref<AwardMiddleMono> middle_;
  Engine::Ref<AwardbuttomMono> bottom_;
};
