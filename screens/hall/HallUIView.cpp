/*
 * Connects the hall's panels to the player store and the server. StartUp finds the controls and
 * has the server injected, and OnEnable subscribes to the player's data events and asks for the
 * new rooms. Both list buttons pass through RequestList, whose answer becomes a plain room vector
 * for the list panel. The two lists share offeredElsewhere_: an answer with new rooms rewrites it
 * and an answer with played rooms reads it, so the second list depends on what the first was last
 * told.
 */
#include "screens/hall/HallUIView.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/bind/Binder.h"
#include "framework/bind/Reflection.h"
#include "framework/events/EventDistribute.h"
#include "screens/common/ScreenParts.h"
#include "screens/hall/HallBottomMono.h"
#include "screens/hall/HallRoomListMono.h"
#include "screens/hall/HallTopMono.h"
#include "screens/hall/OverlayRequest.h"
#include "screens/hall/RoomContent.h"
#include "screens/hall/RoomEntry.h"

#include <algorithm>
#include <utility>
#include <vector>

using Reg::AppEventType;
using Reg::EventDistribute;

namespace {

using Rooms = std::vector<std::shared_ptr<RoomModel>>;

/// The rooms of a list answer; none for an answer that is not a room list.
Rooms RoomsOf(const std::any& result) {
  Rooms rooms;
  // The pointer form of any_cast gives null for another type instead of throwing, and it matches
  // the exact vector type only.
  if (const auto* list = std::any_cast<Rooms>(&result)) {
    for (const auto& room : *list) {
      // Null entries are dropped here, which lets the callers dereference each room without a
      // test.
      if (room) rooms.push_back(room);
    }
  } else if (result.has_value()) {
    // An answer without any value also gives no rooms, but without the warning.
    Engine::Log().warn("hall: the room list answer is not a list of rooms; the list shows none");
  }
  return rooms;
}

}  // namespace

void HallUIView::StartUp() {
  FadeInOutUIView::StartUp();
  Vorel::Bind::Reflection::Register<HallUIView>().Inject("ServerOperation", &HallUIView::ServerOperation);
  Vorel::Bind::Binder::InjectObj(this);
  Engine::Transform& self = GetTransform();
  topPanel = ScreenParts::At<HallTopMono>(&self, "Root/topPanel");
  bottomPanel = ScreenParts::At<HallBottomMono>(&self, "Root/buttonpanel");
  newRoomBtn = ScreenParts::At<Engine::Button>(&self, "Root/middlePanel/btn/newRoom");
  oldRoomBtn = ScreenParts::At<Engine::Button>(&self, "Root/middlePanel/btn/oldRoom");
  if (Engine::Transform* middle = self.Find("Root/middlePanel")) {
    roomListMono = middle->GetGameObject().GetComponentInChildren<HallRoomListMono>(true);
  }
  // A missing part is logged and the hall goes on: later uses test the reference before they touch
  // the panel.
  if (!topPanel || !bottomPanel || !roomListMono) Engine::Log().error("HallUIView: a part of the hall is missing");
  if (auto* button = newRoomBtn.Get()) button->onClick.AddListener([this] { RefreshNewRoom(); });
  if (auto* button = oldRoomBtn.Get()) button->onClick.AddListener([this] { RefreshOldRoom(); });
}

HallTopMono* HallUIView::TopMono() const { return topPanel.Get(); }
HallRoomListMono* HallUIView::RoomListMono() const { return roomListMono.Get(); }
HallBottomMono* HallUIView::BottomMono() const { return bottomPanel.Get(); }

void HallUIView::OnEnable() {
  EventDistribute::AddLintener(AppEventType::CHANGE_SELF_GAME_DATA, Reg::Callback::Create(this, &HallUIView::ResetUserData));
  EventDistribute::AddLintener(AppEventType::ADD_SELF_COIN, Reg::Callback::Create(this, &HallUIView::ResetCoin));
  RefreshNewRoom();
}

void HallUIView::ResetUserData(const Reg::AppEvent&) {
  if (HallTopMono* top = TopMono()) {
    top->SetPlayerData2UI(*GameDataManager::GetPlayerData());
    top->SetCoin(GameDataManager::GetPlayerCoin());
  }
}

void HallUIView::ResetCoin(const Reg::AppEvent&) {
  if (HallTopMono* top = TopMono()) top->SetCoin(GameDataManager::GetPlayerCoin());
}

void HallUIView::RefreshNewRoom() {
  RequestList(EProtocol::GetRoomList, {}, [this](const std::any& result) {
    // Read when the answer arrives, so the rooms are sorted for the player known at that moment.
    const int32_t local = GameDataManager::GetPlayerID();
    Rooms enterable;
    // Cleared only once an answer is here; until then the played rooms are still completed from
    // the previous offer.
    offeredElsewhere_.clear();
    // Open means unlocked and not last played by this player. For local id 7, an unlocked room
    // last played by 3 is enterable, while an unlocked one last played by 7 and any locked or
    // finished one are set aside.
    for (auto& room : RoomsOf(result)) {
      (RoomContent::StateOf(*room, local) == RoomContent::RoomState::Open ? enterable : offeredElsewhere_).push_back(room);
    }
    if (HallRoomListMono* list = RoomListMono()) list->SetRoomList(enterable, HallRoomListMono::Mode::New);
  });
}

void HallUIView::RefreshOldRoom() {
  const std::vector<int32_t> ids = GameDataManager::GetPlayerData()->rooms;
  // One false goes with each id, so ids {4, 9} are sent with {false, false}.
  RequestList(EProtocol::GetRoom, {ids, std::vector<bool>(ids.size(), false)}, [this](const std::any& result) {
    Rooms rooms = RoomsOf(result);
    // Offered rooms follow the played ones, each id once: an answer of 4 and 9 with 9 and 12 set
    // aside shows 4, 9, 12. The search covers rooms appended by this loop too.
    for (const auto& offered : offeredElsewhere_) {
      const bool listed =
          std::any_of(rooms.begin(), rooms.end(), [&](const auto& room) { return room->id == offered->id; });
      if (!listed) rooms.push_back(offered);
    }
    if (HallRoomListMono* list = RoomListMono()) list->SetRoomList(rooms, HallRoomListMono::Mode::History);
  });
}

void HallUIView::RequestList(EProtocol p, ServerArgs args, std::function<void(const std::any&)> fill) {
  // Tested before the overlay is raised, since without a server no answer would take it down.
  if (!ServerOperation) {
    Engine::Log().error("hall: no server operation is bound; the list stays as it is");
    return;
  }
  // `fill` captures a bare `this` in both callers. The reference turns false when the view is
  // destroyed, and the request then leaves `fill` alone.
  Engine::Ref<HallUIView> self(this);
  OverlayRequest::Send(*ServerOperation, p, std::move(args), std::move(fill), [self] { return static_cast<bool>(self); });
}

void HallUIView::GetMVPMessage(const RoomModel& room, std::function<void(std::shared_ptr<PlayerMessage>)> callback) {
  // With nothing to ask, the callback runs before this method returns, so a caller must be ready
  // for it at once.
  if (room.mvpPlayerID == -1 || !ServerOperation) {
    if (callback) callback(nullptr);
    return;
  }
  Engine::Ref<HallUIView> self(this);
  // Sent without the waiting overlay or its time limit. The id is copied into the handler because
  // `room` is only a reference and may be gone when the answer comes.
  ServerOperation->Send(
      EProtocol::GetPlayer,
      [self, id = room.mvpPlayerID, callback = std::move(callback)](EProtocol, std::any result) {
        std::shared_ptr<PlayerMessage> message;
        if (const auto* players = std::any_cast<std::vector<std::shared_ptr<PlayerDataModel>>>(&result);
            players && !players->empty() && players->front()) {
          message = players->front()->ToPlayerMessage();
        }
        // Only a player who was found is stored, so an empty answer leaves the earlier entry in
        // place. The callback runs even when the hall is gone; callers guard their own lifetime.
        if (HallUIView* hall = self.Get(); hall && message) hall->knownMvps_[id] = message;
        if (callback) callback(message);
      },
      {room.mvpPlayerID});
}

std::shared_ptr<PlayerMessage> HallUIView::KnownMVP(int32_t playerId) const {
  const auto found = knownMvps_.find(playerId);
  return found == knownMvps_.end() ? nullptr : found->second;
}

void HallUIView::IntoRoom(std::shared_ptr<RoomModel> roomModel) {
  if (!roomModel) return;
  // Only the id is passed on: the match entry opens with the room RoomEntry hands back, not with
  // the list's copy.
  RoomEntry::IntoRoom(roomModel->id, [](std::shared_ptr<RoomModel> room) { RoomEntry::ShowMatchEntry(std::move(room)); });
}
