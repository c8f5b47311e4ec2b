#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/events/AppEvent.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"
#include "screens/common/ScreenParts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// What the profile is shown with (nothing).
class SelfInfoDataContent : public AbsContent {};

/// The profile's top bar: back, the title, and the way to the settings.
class SelfTopMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }

  Engine::Ref<Engine::Button> backBtn;
  Engine::Ref<Engine::Button> settingBtn;

 private:
  friend class SelfInfoDataViewUI;
  void Find();
  bool found_ = false;
};

/// The player's card: name, portrait, coins, level and experience.
class SelfMiddleMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }

  /// Fills the card from the live player record.
  void SetPlayerData();
  /// "500coins": the count immediately followed by the word.
  static std::string CoinText(int64_t coins);

  Engine::Ref<Engine::Text> username;
  Engine::Ref<Engine::Text> coins;
  Engine::Ref<Engine::Text> remindExp;
  Engine::Ref<Engine::Text> level;
  Engine::Ref<Engine::Image> headBoard;
  Engine::Ref<Engine::Slider> sliderExp;

 private:
  void Find();
  bool found_ = false;
  std::optional<Engine::RoutineHandle> loading_;
};

/// A statistics item, drawn larger the nearer it is to the middle of the screen.
class SelfInfoDataItem : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kUpdate; }
  void Update() override;

  /// 1 + scaleValue * |x / (W / 2)|, x the item's horizontal screen position mirrored past the
  /// middle (W - x), W the screen width: 1 at the edges, 1 + scaleValue in the middle.
  static float ScaleAt(float x, float screenWidth, float scaleValue);

  float scaleValue = 0.7f;
};

/// The statistics strip: goals, games, fouls, best combo.
class SelfButtomMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }

  /// The four statistics from the live record; the items are made the first time only.
  void SetPlayerDatas();

  Engine::Ref<Engine::GameObject> parentBody;
  std::string itemTemplate = "View/SelfDataItem";
  /// Label key -> value, in the order shown.
  std::vector<std::pair<std::string, int64_t>> playerDatas;
  std::vector<Engine::Ref<Engine::GameObject>> items;
  bool isStart = false;
  float scaleValue = 0.7f;

 private:
  void Find();
  bool found_ = false;
};

/// A small widget with the player's name and level.
class SimpleInfoView : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void OnEnable() override;

  Engine::Ref<Engine::Text> _userName;
  Engine::Ref<Engine::Text> _level;
};

/// SimpleInfoView with the experience bar, which follows experience added while it is shown
/// (ADD_SELF_EXP). However many of these are shown, the experience is added once.
class SelfInfoChangeView : public SimpleInfoView {
 public:
  void OnEnable() override;
  void OnDisable() override;

  /// Draws the bar and its text for the player's experience now, without animating.
  void ShowExp();
  /// Rolls the bar to the experience now: full once per level gained (with a pause after each),
  /// then to the new share.
  void AnimateTo(int32_t levelsGained);

  Engine::Ref<Engine::Slider> _expSlider;
  Engine::Ref<Engine::Text> _lerpText;
  float _showTime = 0.3f;

 private:
  static void AddExp(const Reg::AppEvent& evt);

  Engine::Tween bar_;
  std::optional<Engine::RoutineHandle> levels_;
};

/// The profile: the player's card and statistics, with the way back and to the settings.
class SelfInfoDataViewUI : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::SelfInfomationUI; }
  uint32_t FrameHooks() const override { return 0; }

  void OnEnable() override;
  void Back();
  void OpenSettings();

  SelfMiddleMono* MiddleMono() const { return middle_.Get(); }
  SelfButtomMono* ButtomMono() const { return bottom_.Get(); }

 protected:
  void StartUp() override;

 private:
  Engine::Ref<SelfTopMono> top_;
  Engine::Ref<SelfMiddleMono> middle_;
  Engine::Ref<SelfButtomMono> bottom_;
};
