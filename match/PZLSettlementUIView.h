#pragma once

#include "data/PlayerMessage.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "framework/views/AbsContent.h"
#include "framework/views/UIView.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace Engine

/// What the result view shows: the local player and the other participant, the balls the local
/// player pocketed in this game and the room's best count before it.
struct PZLSettlementContent : AbsContent {
  PZLSettlementContent() = default;
  PZLSettlementContent(std::shared_ptr<PlayerMessage> local, std::shared_ptr<PlayerMessage> other, int32_t localCount,
                       int32_t bestBefore)
      : msa1(std::move(local)), msa2(std::move(other)), pocketNum1(localCount), pocketNum2(bestBefore) {}

  std::shared_ptr<PlayerMessage> msa1;
  std::shared_ptr<PlayerMessage> msa2;
  int32_t pocketNum1 = 0;
  int32_t pocketNum2 = 0;
  /// Why the visit ended, as the player reads it; empty: no line.
  std::string endReason;
};

/// The pay of a visit that pocketed n balls: the score doubles with every ball (2^n), the coins
/// are half the score rounded up and the experience twice the score.
struct VisitPayout {
  int32_t score = 1;
  int32_t coins = 1;
  int32_t exp = 2;

  /// A rack holds 15 object balls: counts outside 0..15 are taken as the nearest of those.
  static VisitPayout For(int32_t pocketed);
};

/// The comparison bar: the local share n / (n + m) (an even 0.5 when both are 0), and the
/// share of the bar's width the left label takes (n / m against 1 for the right label, or an
/// even split when either count is 0), kept within 0.25..0.75 so both counts stay readable.
struct ComparisonBar {
  float value = 0.5f;
  float leftLabelShare = 0.5f;

  static ComparisonBar For(int32_t local, int32_t best);
};

/// `value` with thousands separators and no decimals ("1,024").
std::string FormatN0(int64_t value);

/// Hands one fact of a finished game to the task system (its Trigger with the condition bit and
/// the value). The one place the result view's reports go through.
void ReportSettlementToTasks(int32_t condition, std::any value);

/// The result of a room visit: both participants, the comparison of the local count with the
/// room's best, the score 2^n with its coins and experience (counted up on screen), and the way
/// back to the hall. Showing it pays the coins and experience, updates the statistics and
/// reports to the task system; "continue" uploads the room and loads the hall once the upload
/// is answered.
class PZLSettlementUIView : public UIView {
 public:
  /// Task condition bits the result reports.
  static constexpr int32_t PocketNum = 2;
  static constexpr int32_t GameNum = 4;
  static constexpr int32_t ContinuousPocket = 8;
  static constexpr int32_t Mvp = 32;

  UIViewLayerModel Layer() const override { return UIViewLayerModel::Settlement; }
  uint32_t FrameHooks() const override { return 0; }

  /// Whether the panel is put aside (slid down to its header, the table in view).
  bool _scalePanel = false;
  /// How far the panel slides down when put aside, in reference pixels.
  float asideOffset = 470.0f;
  /// Where the task reports go; the task system's trigger.
  std::function<void(int32_t condition, std::any value)> TaskTrigger = ReportSettlementToTasks;

  void Display(ContentPtr content) override;
  void Disable(ContentPtr content) override;
  void EnterAnimEnd(ContentPtr content) override;

  /// Puts the panel aside, or brings it back.
  void ScalePanel();
  /// Leaves the visit: the room goes up first, the hall comes once the upload is answered.
  void BackToHall();
  /// "Watch the last visit": the visit just played again on its table, in place; the view is
  /// hidden meanwhile and comes back as it was. Nothing of the visit's end is done again.
  void WatchLastVisit();

  /// The buttons' row: their centres and widths with and without "Watch the last visit".
  struct ButtonRow {
    float viewTableX, viewTableWidth, watchX, watchWidth, continueX, continueWidth;
  };
  ButtonRow twoButtons{-150.0f, 280.0f, 0.0f, 0.0f, 150.0f, 280.0f};
  ButtonRow threeButtons{-276.0f, 220.0f, 0.0f, 300.0f, 276.0f, 220.0f};

  /// The content of the last display.
  const std::shared_ptr<PZLSettlementContent>& Content() const { return content_; }

 protected:
  void StartUp() override;

 private:
  void ShowParticipant(const char* path, const PlayerMessage* shown, size_t slot);
  void ShowComparison(int32_t n, int32_t m);
  void CountUp(const char* path, int64_t from, int64_t to, float delay);
  /// Pays the visit out and records it; returns the levels gained.
  int32_t ChangePlayerData(int32_t n, const VisitPayout& payout);
  void ReportToTasks(int32_t n, int32_t m);
  void ArrangeButtons(bool withWatch);
  void StopTweens();
  Engine::Transform* Part(const std::string& path) const;
  template <class T>
  T* PartComponent(const std::string& path) const;

  std::shared_ptr<PZLSettlementContent> content_;
  Engine::Ref<Engine::GameObject> panel_;
  Engine::Ref<Engine::GameObject> root_;
  Engine::Ref<Engine::CanvasGroup> mask_;
  Engine::Ref<Engine::Button> continue_;
  Engine::Ref<Engine::Button> watch_;
  std::vector<Engine::Tween> tweens_;
  Engine::Tween panelMove_;
  Engine::Tween maskFade_;
  std::optional<Engine::RoutineHandle> portraits_[2];
};
