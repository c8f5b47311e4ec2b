#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "framework/views/AbsContent.h"
#include "framework/views/UIView.h"
#include "server/IServerOperation.h"
#include "wire/RoomModel.h"

#include <cstdint>
#include <memory>
#include <optional>

struct PlayerDataModel;
class PlayerInfoContentMatch;

namespace Engine {
class Animation;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace Engine

/// The room the versus screen leads into.
struct LoadContent : AbsContent {
  LoadContent() = default;
  explicit LoadContent(std::shared_ptr<RoomModel> room) : TempRoom(std::move(room)) {}
  std::shared_ptr<RoomModel> TempRoom;
};

/// The versus screen before a visit: the local player against the room's best player, a short
/// show, then the "Game" scene with the room.
///
/// The show: the users' panel slides in, the lights sweep, the "vs" mark drops in (opacity and
/// scale over 0.6 s with `scurve`); when it lands the phone vibrates and its glow swells and
/// fades; when the fade is half done the screen waits 1 s, hides and loads the table.
class LoadMatchUIView : public UIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::LoadMatchUI; }
  uint32_t FrameHooks() const override { return kUpdate; }
  /// A tap or Space while the screen shows skips its animation: the table loads at once.
  void Update() override;
  /// Ends the show now and enters the room.
  void Skip();

  Engine::Ref<Engine::Animation> _usersAni;
  Engine::Ref<Engine::GameObject> _vsTransform;
  Engine::Ref<Engine::Image> vsEmpty;
  Engine::Ref<Engine::CanvasGroup> _alpha;
  Engine::Ref<Engine::Animation> _arrowLeft;
  Engine::Ref<Engine::Animation> _arrowRight;
  Engine::Ref<Engine::Animation> _topLight;
  Engine::Ref<Engine::Animation> _buttomLight;
  Engine::Ref<PlayerInfoContentMatch> leftuser;
  Engine::Ref<PlayerInfoContentMatch> rightUser;
  /// Optional: names the room ("Room 000,012", the hall's form of the number).
  Engine::Ref<Engine::Text> roomTitle;
  /// Optional: what the visit is about (beat the room's best, or the computer's fresh rack).
  Engine::Ref<Engine::Text> subtitle;
  /// Optional: "Watch the last visit", shown for a room someone has visited.
  Engine::Ref<Engine::Button> watchButton;
  /// The easing of the "vs" mark's drop.
  Engine::Ease scurve = Engine::Ease::OutBack;

  /// The server (injected).
  std::shared_ptr<IServerOperation> ServerOperation;

  /// The opponent shown for a room nobody has beaten yet: "Ardo Penn", level 6, the default
  /// portrait. Made on first use.
  static std::shared_ptr<PlayerDataModel> defaultModel();

  void Display(ContentPtr content) override;
  void Disable(ContentPtr content) override;

  /// The room being entered (null before the first display).
  const std::shared_ptr<RoomModel>& Room() const { return room_; }

 protected:
  void StartUp() override;

 private:
  void ResetVs();
  void FillCards();
  void OnVsLanded();
  void StopShow();
  /// Holds the show and plays the room's last visit; the screen comes back after it.
  void WatchLastVisit();

  std::shared_ptr<RoomModel> room_;
  bool skipped_ = false;
  /// Counts displays: an opponent's record that arrives after the screen moved on is dropped.
  uint64_t shown_ = 0;
  Engine::Tween vsFade_;
  Engine::Tween vsScale_;
  Engine::Tween glowScale_;
  Engine::Tween glowFade_;
  std::optional<Engine::RoutineHandle> entry_;
};
