#pragma once

#include "data/PlayerMessage.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "data/PlayerMessage.h"
#include "wire/RoomModel.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HallUIView;

/// One room of the hall's list: its number, the balls left, its state, its best player, and
/// the button that enters it.
class RoomContent : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;

  const std::shared_ptr<RoomModel>& Room() const { return _roomModel; }

  /// What the item's button says of a room: "Play" (the player may enter it now), "Your rack"
  /// (he made its last visit), "In play" (someone is in it), "Finished" (its rack is cleared).
  enum class RoomState { Open, YourRack, InPlay, Finished };
  static RoomState StateOf(const RoomModel& room, int32_t localId);
  /// The string-table key of the button's text for `state`.
  static const char* StateKey(RoomState state);
  /// Whether `room` has a best visit to name (a player who potted at least one ball).
  static bool HasBestVisit(const RoomModel& room);

  /// Shows `room` and asks the view for its best player; the enter button enters this room and
  /// is refused while someone is in it.
  void SetRoomInfomation(std::shared_ptr<RoomModel> room);
  /// Shows the room's best player (none: the item says the room has no best visit yet).
  void SetPlayerMSA(std::shared_ptr<PlayerMessage> msa);
  /// "Best visit: n balls" in the current language.
  static std::string BestVisitText(int32_t best);

  Engine::Ref<Engine::Text> roomId;
  Engine::Ref<Engine::Image> mvpTitlePhoto;
  Engine::Ref<Engine::Text> mvpName;
  /// "Best visit: n balls" under the name.
  Engine::Ref<Engine::Text> mvpBest;
  Engine::Ref<Engine::Slider> remindBallSlider;
  Engine::Ref<Engine::Text> remindBall;
  /// The button's text and picture, which show the room's state.
  Engine::Ref<Engine::Text> roomState;
  Engine::Ref<Engine::Image> roomStateBadge;
  Engine::Ref<Engine::Button> intoRoom;
  Engine::Ref<HallUIView> view;

  /// The string-table key of what the item shows for a room without a best visit.
  std::string noMvpText = "hall.room.no_best";
  /// The portrait shown while there is no best player (a picture resource path).
  std::string noMvpPhoto = "Images/DefaultAvatar";
  /// The button's colour for a room the player may enter, his own last visit, an occupied and a
  /// finished room.
  glm::vec4 openColor{0.09f, 0.64f, 0.39f, 1.0f};
  glm::vec4 ownColor{0.18f, 0.33f, 0.55f, 1.0f};
  glm::vec4 busyColor{0.60f, 0.45f, 0.10f, 1.0f};
  glm::vec4 overColor{0.29f, 0.32f, 0.35f, 1.0f};

 private:
  glm::vec4 StateColor(RoomState state) const;
  /// The best player as far as the hall knows him before the server answers.
  void ShowKnownMvp();

  std::shared_ptr<RoomModel> _roomModel;
  /// Counts the rooms shown, so an answer about an earlier room is dropped.
  uint64_t shown_ = 0;
  std::optional<Engine::RoutineHandle> loading_;
};
