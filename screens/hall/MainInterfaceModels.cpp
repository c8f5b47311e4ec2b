/*
 * Drives the simple room panel through plain objects laid over its controls. MainInterfacModel
 * finds the panel's areas and builds the header and the list from them. A list request runs behind
 * the waiting overlay and ends in SetRoom, which pairs each room with a reusable item; pressing an
 * item asks for that room afresh and acts on the answer. Controls are looked up once, at
 * construction, and one that is not found leaves an empty reference that later code skips.
 */
#include "screens/hall/MainInterfaceModels.h"

#include "data/GameDataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/bind/Binder.h"
#include "framework/scenes/SceneController.h"
#include "framework/views/UIManager.h"
#include "framework/views/WaitingBlockView.h"
#include "screens/hall/OverlayRequest.h"
#include "screens/hall/RoomEntry.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

namespace {

/// The first object named `name` in the subtree of `root` (itself excluded), depth first.
Engine::GameObject* FindNamed(const Engine::GameObject* root, const std::string& name) {
  // A null root finds nothing, so a missing panel simply leaves its controls empty.
  if (!root) return nullptr;
  for (const auto& child : root->Children()) {
    // A child's whole subtree is searched before its next sibling: with children A and x, where A
    // also holds an x, the one inside A is found.
    if (child->Name() == name) return child.get();
    if (Engine::GameObject* found = FindNamed(child.get(), name)) return found;
  }
  return nullptr;
}

// The first object of that name decides. If it has no C the result is null, even when a later
// object of the same name has one.
template <class C>
C* Named(const Engine::GameObject* root, const std::string& name) {
  Engine::GameObject* found = FindNamed(root, name);
  return found ? found->GetComponent<C>() : nullptr;
}

/// The string-table key of the state's name ("Unlock", "Lock", "Over").
const char* StateKey(RoomModel::State state) {
  switch (state) {
    case RoomModel::State::Unlock: return "panel.room.state.unlock";
    case RoomModel::State::Lock: return "panel.room.state.lock";
    case RoomModel::State::Over: return "panel.room.state.over";
  }
  // Reached only by a number outside the enum's named values.
  return "panel.room.state.unknown";
}

// A wrong type and an empty answer both give an empty list, without a log line; null rooms are
// left out.
std::vector<std::shared_ptr<RoomModel>> ListedRooms(const std::any& result) {
  std::vector<std::shared_ptr<RoomModel>> rooms;
  if (const auto* list = std::any_cast<std::vector<std::shared_ptr<RoomModel>>>(&result)) {
    for (const auto& room : *list) {
      if (room) rooms.push_back(room);
    }
  }
  return rooms;
}

}  // namespace

MainInterfacHeadModel::MainInterfacHeadModel(Engine::GameObject* topPanel) {
  username = Named<Engine::Text>(topPanel, "username");
  coinText = Named<Engine::Text>(topPanel, "coinText");
  head = Named<Engine::Image>(topPanel, "head");
  infoView = Named<Engine::Button>(topPanel, "infoView");  // its click does nothing
  // The callback uses a bare `this`, so the subscription must not outlive the model; changed_ owns
  // it for that reason.
  changed_ = std::make_unique<Reg::ScopedListener>(
      Reg::AppEventType::CHANGE_SELF_GAME_DATA, Reg::Callback(this, "MainInterfacHeadModel", [this](const Reg::AppEvent&) { Show(); }));
  // The event tells of later changes only, so the present values are drawn here.
  Show();
}

void MainInterfacHeadModel::Show() {
  if (Engine::Text* text = username.Get()) text->text = GameDataManager::GetName();
  if (Engine::Text* text = coinText.Get()) text->text = std::to_string(GameDataManager::GetPlayerCoin());
}

RoomObjModel::RoomObjModel(Engine::GameObject* item) : item_(item) {
  remindBall = Named<Engine::Text>(item, "remindBall");
  state_Str = Named<Engine::Text>(item, "state_Str");
  Aerate = Named<Engine::Image>(item, "Aerate");
  state = Named<Engine::Button>(item, "state");
  progress = Named<Engine::Slider>(item, "progress");
  if (item) {
    item->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    item->GetTransform().SetLocalScale(glm::vec3(1.0f));
  }
  if (Engine::Button* button = state.Get()) button->onClick.AddListener([this] { StateBtnOnClick(); });
}

void RoomObjModel::SetDate(std::shared_ptr<RoomModel> room) {
  room_ = std::move(room);
  // A null room is still stored, which makes a press do nothing, but the controls keep what they
  // showed last.
  if (!room_) return;
  // The bar takes a fraction of 15: with 6 balls left it stands at 0.4 and the text reads "6/15".
  if (Engine::Slider* slider = progress.Get()) slider->SetValue(static_cast<float>(room_->remindBall) / 15.0f);
  if (Engine::Text* text = remindBall.Get()) text->text = fmt::format("{}/{}", room_->remindBall, 15);
  if (Engine::Text* text = state_Str.Get()) text->SetKey(StateKey(room_->state));
}

void RoomObjModel::StateBtnOnClick() {
  auto server = Vorel::Bind::Binder::GetInstance<IServerOperation>();
  if (!room_ || !server) return;
  // The `true` makes this the lock request, where the list of played rooms sends false. The
  // handler keeps the server for a second send and captures nothing of the item, so it does not
  // need the item to exist when the answer comes.
  OverlayRequest::Send(*server, EProtocol::GetRoom, {room_->id, true}, [server](const std::any& result) {
    const auto rooms = ListedRooms(result);
    const std::shared_ptr<RoomModel> room = rooms.empty() ? nullptr : rooms.front();
    if (!room) {
      Engine::Log().info("房间不存在");
      return;
    }
    // Tested before the state: a player who was the last one in the room gives it back with
    // UpRoom, whatever state the answer carries, and never reaches the table from here.
    if (room->lastPlayerID == GameDataManager::GetPlayerID()) {
      // The overlay stays until the hand-back is answered.
      UIManager::GetInstance()->Display<WaitingBlockView>(std::make_shared<WaitingContent>());
      server->Send(EProtocol::UpRoom, [](EProtocol, std::any) {
        Engine::Log().info("等待其他玩家挑战");
        UIManager::GetInstance()->Disable<WaitingBlockView>();
      }, {room});
      return;
    }
    // Each known state returns from inside the switch, so the warning below it is met only by an
    // unknown value.
    switch (room->state) {
      case RoomModel::State::Over: Engine::Log().info("展示房间最终结果"); return;
      case RoomModel::State::Lock: Engine::Log().info("房间有人进入，请稍等"); return;
      case RoomModel::State::Unlock:
        // The room as the lock answered it, as the hall plays it: the item's copy may be older
        // than the last visit.
        SceneController::LoadTo(SceneController::Scene_Game, SceneController::SwitchType::None, room);
        return;
    }
    Engine::Log().warn("room {}: state {} is not one the game knows", room->id, static_cast<int32_t>(room->state));
  });
}

RoomListModel::RoomListModel(Engine::GameObject* middlePanel, Engine::GameObject* content, std::string itemTemplate)
    : content_(content), itemTemplate_(std::move(itemTemplate)) {
  newRoom_btn = Named<Engine::Button>(middlePanel, "newRoom_btn");
  oldRoom_btn = Named<Engine::Button>(middlePanel, "oldRoom_btn");
  if (Engine::Button* button = newRoom_btn.Get()) button->onClick.AddListener([this] { RequestNewRooms(); });
  if (Engine::Button* button = oldRoom_btn.Get()) button->onClick.AddListener([this] { RequestOldRooms(); });
}

void RoomListModel::RequestNewRooms() { Request(EProtocol::GetRoomList, {}); }

void RoomListModel::RequestOldRooms() {
  const std::vector<int32_t> ids = GameDataManager::GetPlayerData()->rooms;
  // The flags must be as many as the ids. A player without rooms still sends the request, with
  // both lists empty.
  Request(EProtocol::GetRoom, {ids, std::vector<bool>(ids.size(), false)});
}

void RoomListModel::Request(EProtocol p, ServerArgs args) {
  auto server = Vorel::Bind::Binder::GetInstance<IServerOperation>();
  if (!server) {
    Engine::Log().error("room panel: no server operation is bound");
    return;
  }
  // The answer handler holds a bare `this`, so it may run only while the model exists. The flag is
  // owned by the model alone: the destructor sets it to false and it then expires with the
  // members, and either one stops the answer.
  std::weak_ptr<bool> alive = alive_;
  OverlayRequest::Send(
      *server, p, std::move(args), [this](const std::any& result) { SetRoom(ListedRooms(result)); },
      [alive] { return !alive.expired() && *alive.lock(); });
}

void RoomListModel::SetRoom(const std::vector<std::shared_ptr<RoomModel>>& rooms) {
  Engine::GameObject* content = content_.Get();
  if (!content) return;
  // Surplus items are hidden, not destroyed: with 5 items and 3 rooms, items 3 and 4 go inactive
  // and wait for a longer list. An empty list hides them all.
  for (size_t i = rooms.size(); i < items_.size(); ++i) {
    if (Engine::GameObject* item = items_[i]->Item()) item->SetActive(false);
  }
  for (size_t i = 0; i < rooms.size(); ++i) {
    // Items are made one at a time as the index reaches the end, so a new one always lands at
    // index i, beside its room.
    if (i >= items_.size()) {
      try {
        items_.push_back(std::make_shared<RoomObjModel>(Engine::Instantiate(itemTemplate_, &content->GetTransform())));
      } catch (const std::exception& e) {
        // The rooms placed so far stay visible and the rest are not shown; the next list tries the
        // template again.
        Engine::Log().error("room panel: items cannot be made from '{}': {}", itemTemplate_, e.what());
        return;
      }
    }
    Engine::GameObject* item = items_[i]->Item();
    if (!item) continue;
    item->GetTransform().SetParent(&content->GetTransform(), false);
    item->SetActive(true);
    items_[i]->SetDate(rooms[i]);
  }
}

MainInterfacModel::MainInterfacModel(Engine::GameObject& root, const std::string& itemTemplate) {
  head = std::make_unique<MainInterfacHeadModel>(FindNamed(&root, "TopPanel"));
  Engine::GameObject* content = nullptr;
  for (Engine::ScrollRect* scroll : root.GetComponentsInChildren<Engine::ScrollRect>(true)) {
    // Both the name and a content are required, so an area of that name without content is passed
    // over and the search goes on.
    if (scroll->GetGameObject()->Name() == "refreshRoom" && scroll->content) {
      content = scroll->content->GetGameObject();
      break;
    }
  }
  if (!content) Engine::Log().error("room panel: no scroll area 'refreshRoom' with a content");
  // Built even without a content: its buttons still send requests, but SetRoom then returns before
  // making items.
  roomList = std::make_unique<RoomListModel>(FindNamed(&root, "middlePanel"), content, itemTemplate);
}
