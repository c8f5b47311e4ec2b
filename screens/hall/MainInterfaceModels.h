#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/events/ScopedListener.h"
#include "server/IServerOperation.h"
#include "wire/RoomModel.h"

#include <memory>
#include <string>
#include <vector>

/// The models of the second, simpler room panel (MainInterfaceManager): plain objects over the
/// panel's controls, found by name when they are made.

/// The panel's header: the player's name and coins (a plain number).
class MainInterfacHeadModel {
 public:
  /// Finds "username", "coinText", "head" and "infoView" under `topPanel`, shows the player and
  /// shows him again on every CHANGE_SELF_GAME_DATA while this model lives.
  explicit MainInterfacHeadModel(Engine::GameObject* topPanel);
  void Show();

  Engine::Ref<Engine::Text> username;
  Engine::Ref<Engine::Text> coinText;
  Engine::Ref<Engine::Image> head;
  Engine::Ref<Engine::Button> infoView;

 private:
  std::unique_ptr<Reg::ScopedListener> changed_;
};

/// One room of the panel: balls left as a bar and a count, the state's name, and the button that
/// enters the room.
class RoomObjModel {
 public:
  /// Finds "remindBall", "state_Str", "Aerate", "state" and "progress" in `item` and puts the
  /// item at its parent's origin with unit scale.
  explicit RoomObjModel(Engine::GameObject* item);
  void SetDate(std::shared_ptr<RoomModel> room);
  /// The lock request; a free room loads the table directly.
  void StateBtnOnClick();

  Engine::GameObject* Item() const { return item_.Get(); }
  const std::shared_ptr<RoomModel>& Room() const { return room_; }

  Engine::Ref<Engine::Text> remindBall;
  Engine::Ref<Engine::Text> state_Str;
  Engine::Ref<Engine::Image> Aerate;
  Engine::Ref<Engine::Button> state;
  Engine::Ref<Engine::Slider> progress;

 private:
  Engine::Ref<Engine::GameObject> item_;
  std::shared_ptr<RoomModel> room_;
};

/// The panel's list: the new-rooms and played-rooms buttons and the items under the content.
class RoomListModel {
 public:
  RoomListModel(Engine::GameObject* middlePanel, Engine::GameObject* content, std::string itemTemplate);
  ~RoomListModel() { *alive_ = false; }
  RoomListModel(const RoomListModel&) = delete;
  RoomListModel& operator=(const RoomListModel&) = delete;
  void RequestNewRooms();
  void RequestOldRooms();
  /// Shows `rooms` in order, reusing items and making the missing ones; no reordering.
  void SetRoom(const std::vector<std::shared_ptr<RoomModel>>& rooms);

  const std::vector<std::shared_ptr<RoomObjModel>>& Items() const { return items_; }

  Engine::Ref<Engine::Button> newRoom_btn;
  Engine::Ref<Engine::Button> oldRoom_btn;

 private:
  void Request(EProtocol p, ServerArgs args);

  Engine::Ref<Engine::GameObject> content_;
  std::string itemTemplate_;
  std::vector<std::shared_ptr<RoomObjModel>> items_;
  /// Answers after this model is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The whole panel over its object: the header "TopPanel", the list under "middlePanel" and the
/// scroll area "refreshRoom" whose content holds the items.
class MainInterfacModel {
 public:
  MainInterfacModel(Engine::GameObject& root, const std::string& itemTemplate);

  std::unique_ptr<MainInterfacHeadModel> head;
  std::unique_ptr<RoomListModel> roomList;
};
