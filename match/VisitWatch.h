#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "wire/ReplayRecord.h"

#include <cstdint>
#include <functional>
#include <string>

class IServerOperation;

namespace BallPoolCore::Pool {
class ShotReplayer;
}
class VisitMotionPlayer;

/// "Watch the last visit": the shots of a room's last visitor played again on the rack as he
/// found it, with his name, fast-forward and skip; then `back` takes the player where he was.
/// From the versus screen the record is played on the table scene; a record of another table
/// version is refused with a line saying so. From the result of the visit just played, that
/// visit is shown in place, on its own table (WatchThisVisit).
/// The component is the strip over the table while the visit plays ("View/VisitWatchView").
class VisitWatch : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kUpdate | kLateUpdate; }

  Engine::Ref<Engine::Text> titleText;
  Engine::Ref<Engine::Text> shotText;
  Engine::Ref<Engine::Button> fastButton;
  Engine::Ref<Engine::Text> fastText;
  Engine::Ref<Engine::Button> skipButton;
  /// Shown once the last shot has been played ("Strip/Ended").
  Engine::Ref<Engine::GameObject> endedMark;
  /// Frames per shown frame while fast.
  int fastSpeed = 4;
  /// Seconds the last rack stays in view before `back`.
  float endSeconds = 1.5f;

  /// Asks `server` for the replay of room `roomId`; plays it, or tells the player why not (no
  /// replay, a record that cannot be read, another table) and stays where he is.
  static void Watch(IServerOperation& server, int32_t roomId, std::function<void()> back);
  /// Plays the visit just played on this table again, in place (VisitMotionPlayer): the scene,
  /// the visit and its end stay as they are, and the table stands exactly as before at the end;
  /// then `back`. A leave of the visit meanwhile ends the watch at once. False, with nothing
  /// shown, when this table's visit cannot be shown whole (VisitMotion).
  static bool WatchThisVisit(std::function<void()> back);
  /// Whether WatchThisVisit would play now.
  static bool CanWatchThisVisit();
  /// Reads a stored record and plays it; false (with the line shown) when it is refused.
  static bool WatchText(const std::string& text, std::function<void()> back);
  /// The string key of the line a record read with `result` is refused with, or "" for Ok.
  static const char* RefusalKey(ReplayReadResult result, bool empty);
  /// True from the watch's start until `back` has run.
  static bool Watching() { return watching_; }

  void Awake() override;
  void Update() override;
  /// While the last rack stays in view after a record's shots, nobody's cue, guide or
  /// ball-in-hand marker shows: the table is the visit's end, not the next turn.
  void LateUpdate() override;

 private:
  static void Begin(ReplayRecordModel record, std::function<void()> back);
  static void SetUp(ReplayRecordModel record);
  /// The strip under the UI root, or null (logged) when its template has no VisitWatch.
  static VisitWatch* MakeStrip(const std::string& shooter);
  void Finish();
  /// Ends the watch now, without the last rack's pause: the strip goes, `back` runs.
  void Close();
  void Refresh();
  size_t ShotIndex() const;
  size_t ShotCount() const;
  bool PlayFinished() const;

  Engine::Ref<BallPoolCore::Pool::ShotReplayer> replayer_;
  Engine::Ref<VisitMotionPlayer> motion_;
  /// Watching the visit just played, in its own scene.
  bool inPlace_ = false;
  bool closed_ = false;
  std::string shooter_;
  bool fast_ = false;
  bool finishing_ = false;
  /// The shot count as last known: the players go when the watch ends.
  size_t shotCount_ = 0;
  static inline bool watching_ = false;
  static inline std::function<void()> back_;
};
