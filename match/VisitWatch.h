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

/// "Watch the last visit": the shots of a room's last visitor played again on the rack as he
/// found it, in the table scene, with his name, fast-forward and skip; then `back` takes the
/// player where he was. A record of another table version is refused with a line saying so.
/// The component is the strip over the table while the visit plays ("View/VisitWatchView").
class VisitWatch : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kUpdate; }

  Engine::Ref<Engine::Text> titleText;
  Engine::Ref<Engine::Text> shotText;
  Engine::Ref<Engine::Button> fastButton;
  Engine::Ref<Engine::Text> fastText;
  Engine::Ref<Engine::Button> skipButton;
  /// Frames per shown frame while fast.
  int fastSpeed = 4;
  /// Seconds the last rack stays in view before `back`.
  float endSeconds = 1.5f;

  /// Asks `server` for the replay of room `roomId`; plays it, or tells the player why not (no
  /// replay, a record that cannot be read, another table) and stays where he is.
  static void Watch(IServerOperation& server, int32_t roomId, std::function<void()> back);
  /// Reads a stored record and plays it; false (with the line shown) when it is refused.
  static bool WatchText(const std::string& text, std::function<void()> back);
  /// The string key of the line a record read with `result` is refused with, or "" for Ok.
  static const char* RefusalKey(ReplayReadResult result, bool empty);
  /// True from the watch's start until `back` has run.
  static bool Watching() { return watching_; }

  void Awake() override;
  void Update() override;

 private:
  static void Begin(ReplayRecordModel record, std::function<void()> back);
  static void SetUp(ReplayRecordModel record);
  void Finish();
  void Refresh();

  Engine::Ref<BallPoolCore::Pool::ShotReplayer> replayer_;
  std::string shooter_;
  bool fast_ = false;
  bool finishing_ = false;
  static inline bool watching_ = false;
  static inline std::function<void()> back_;
};
