#pragma once

#include "data/PlayerTaskDataModel.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/events/AppEvent.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"
#include "screens/awards/AwardUIView.h"
#include "screens/common/ScreenParts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// What the missions screen is shown with (nothing).
class DailyContent : public AbsContent {};

using TaskRecord = std::shared_ptr<Vorel::TaskSystem::PlayerTaskDataModel>;

/// A mission's progress summed over its conditions, against the sum of its targets.
struct TaskProgress {
  int64_t total = 0;
  int64_t target = 0;

  /// Of the record against its row (no row: 0 of 0).
  static TaskProgress Of(const Vorel::TaskSystem::PlayerTaskDataModel& task);
  /// A target of nothing is reached at once.
  bool Reached() const { return total >= target; }
  /// 0..1; a target of nothing is full.
  float Fill() const;
};

/// One mission card: its title, description and progress bar.
class TaskItemContent : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }

  void SetTask(TaskRecord task);
  const TaskRecord& DataModel() const { return task_; }

  Engine::Ref<Engine::Text> describeText;
  Engine::Ref<Engine::Text> titleText;
  Engine::Ref<Engine::Text> progressText;
  Engine::Ref<Engine::Image> fillImage;
  /// The card's own colour, as on top of the stack.
  glm::vec4 baseColor{1.0f};

 private:
  void Find();
  bool found_ = false;
  TaskRecord task_;
};

/// The top bar: back, the title, and the coins leading to the shop.
class DailyTopMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }

  void SetCoin();

  Engine::Ref<Engine::Button> backBtn;
  Engine::Ref<Engine::Button> gotoShopBtn;
  Engine::Ref<Engine::Text> coinText;

 private:
  friend class DailyUIView;
  void Find();
  bool found_ = false;
  ScreenParts::RollingCount coins_;
};

class DailyButtomMono;

/// The stack of mission cards, stepped through left and right (no wrap).
class DailyMiddleMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }
  void OnEnable() override;
  void OnDisable() override;

  /// Builds the cards from the open missions: the first on top, the counter at 1 (or "0/0").
  void BuildCards();
  void RefreshCards(const Reg::AppEvent& evt);
  /// One card back (towards the first mission); nothing at the first.
  void Left();
  /// One card on; nothing at the last.
  void Right();
  /// The mission of the card on top; none with no missions.
  TaskRecord TopTask() const;
  std::string Counter() const;

  Engine::Ref<Engine::GameObject> parentBody;
  std::string cardTemplate = "View/DailyTaskCard";
  Engine::Ref<Engine::Button> leftBtn;
  Engine::Ref<Engine::Button> rightBtn;
  Engine::Ref<Engine::Text> progressText;
  Engine::Ref<Engine::GameObject> emptyState;
  std::vector<Engine::Ref<TaskItemContent>> taskItems;
  int taskCount = 0;
  int curIndex = 1;
  Engine::Ref<DailyButtomMono> buttom;

 private:
  void Find();
  /// The cards in use, bottom of the stack first.
  std::vector<TaskItemContent*> Stack() const;
  /// Places the cards as a fanned deck and names the new top mission.
  void ShowTop();
  bool found_ = false;
};

/// The selected mission's rewards and the one button: "Collect" when its target is reached,
/// else "Play" (which closes the screen).
class DailyButtomMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }
  void OnEnable() override;
  void OnDisable() override;

  /// RETURN_CUR_TASK: shows the mission's rewards and raises CHANGE_DAILY_STATE.
  void SelectTask(const Reg::AppEvent& evt);
  void SetTask(TaskRecord task);
  /// CHANGE_DAILY_STATE: the button's text and its one action.
  void ChangeState(const Reg::AppEvent& evt);
  void SetCollectable(bool collectable);
  /// Collects the selected mission through the task system, which pays it; the awards screen
  /// shows what was paid only when that succeeded. Then the cards are rebuilt
  /// (REFRESH_DAILY_TASK). False when nothing was collected.
  bool Claim();
  bool Collectable() const { return collectable_; }

  Engine::Ref<Engine::GameObject> bodyParent;
  std::string awardItem = "View/PropItem";
  RewardItems awardsItems;
  Engine::Ref<Engine::Button> playBtn;
  Engine::Ref<Engine::Text> content;
  Engine::Ref<Engine::Text> shadowContent;
  Engine::Ref<Engine::Image> playBtnImage;
  Engine::Ref<Engine::Text> rewardsTitle;
  TaskRecord playerData;
  glm::vec4 collectColor{0.09f, 0.64f, 0.39f, 1.0f};
  glm::vec4 playColor{0.93f, 0.94f, 0.96f, 1.0f};
  glm::vec4 collectText{1.0f};
  glm::vec4 playText{0.23f, 0.27f, 0.33f, 1.0f};

 private:
  void Find();
  bool found_ = false;
  bool collectable_ = false;
};

/// The daily missions: a stack of mission cards, the selected one's rewards, and its button.
class DailyUIView : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::DailyMessionUI; }
  uint32_t FrameHooks() const override { return 0; }

  void Display(ContentPtr content) override;
  void OnEnable() override;
  void OnDisable() override;
  void Back();
  void OnCoinChanged(const Reg::AppEvent& evt);

  DailyTopMono* TopMono() const { return top_.Get(); }
  DailyMiddleMono* MiddleMono() const { return middle_.Get(); }
  DailyButtomMono* ButtomMono() const { return bottom_.Get(); }

 protected:
  void StartUp() override;

 private:
  Engine::Ref<DailyTopMono> top_;
  Engine::Ref<DailyMiddleMono> middle_;
  Engine::Ref<DailyButtomMono> bottom_;
};
