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

  /// Shows `room` and asks the view for its best player; the enter button enters this room and
  /// is refused while someone is in it.
  void SetRoomInfomation(std::shared_ptr<RoomModel> room);
  /// Shows the room's best player (none: the item says the room has no best visit yet).
  void SetPlayerMSA(std::shared_ptr<PlayerMessage> msa);

  Engine::Ref<Engine::Text> roomId;
  Engine::Ref<Engine::Image> mvpTitlePhoto;
  Engine::Ref<Engine::Text> mvpName;
  /// "Best visit: n balls" under the name.
  Engine::Ref<Engine::Text> mvpBest;
  Engine::Ref<Engine::Slider> remindBallSlider;
  Engine::Ref<Engine::Text> remindBall;
  Engine::Ref<Engine::Text> roomState;
  Engine::Ref<Engine::Image> roomStateBadge;
  Engine::Ref<Engine::Button> intoRoom;
  Engine::Ref<HallUIView> view;

  /// What the item shows for a room without a best visit.
  std::string noMvpText = "No best visit yet";
  /// The portrait shown while there is no best player (a picture resource path).
  std::string noMvpPhoto = "Images/DefaultAvatar";
  /// The state badge's colour for a free, an occupied and a finished room.
  glm::vec4 openColor{0.09f, 0.64f, 0.39f, 1.0f};
  glm::vec4 busyColor{0.95f, 0.82f, 0.29f, 1.0f};
  glm::vec4 overColor{0.49f, 0.53f, 0.57f, 1.0f};

 private:
  std::shared_ptr<RoomModel> _roomModel;
  /// Counts the rooms shown, so an answer about an earlier room is dropped.
  uint64_t shown_ = 0;
  std::optional<Engine::RoutineHandle> loading_;
};
