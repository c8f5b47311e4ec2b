#pragma once

#include "data/PlayerMessage.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "framework/events/AppEvent.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"
#include "server/IServerOperation.h"
#include "wire/RoomModel.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class HallTopMono;
class HallBottomMono;
class HallRoomListMono;

/// What the hall is shown with (nothing).
class HallContent : public AbsContent {};

/// The main screen of the menus: the player's header, the room list (new rooms or the rooms
/// he played) and the ways to the other screens. Every showing asks for the new rooms again.
class HallUIView : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::MeauOrderUI; }
  uint32_t FrameHooks() const override { return 0; }

  HallTopMono* TopMono() const;
  HallRoomListMono* RoomListMono() const;
  HallBottomMono* BottomMono() const;

  void OnEnable() override;

  void ResetUserData(const Reg::AppEvent& evt);
  void ResetCoin(const Reg::AppEvent& evt);
  /// Asks for the rooms offered now and shows those the player may enter now; the others are
  /// kept for the played rooms.
  void RefreshNewRoom();
  /// Asks for the rooms the player has played and shows them, with the offered rooms he cannot
  /// enter now.
  void RefreshOldRoom();
  /// The room's best player as a match participant, or none when the room has no MVP or the
  /// server knows no such player.
  void GetMVPMessage(const RoomModel& room, std::function<void(std::shared_ptr<PlayerMessage>)> callback);
  /// The best player `playerId` as the last answer about him said, or none.
  std::shared_ptr<PlayerMessage> KnownMVP(int32_t playerId) const;
  /// Enters a room: the lock request, then the versus screen or the refusal's notice.
  void IntoRoom(std::shared_ptr<RoomModel> roomModel);

  Engine::Ref<HallTopMono> topPanel;
  Engine::Ref<HallBottomMono> bottomPanel;
  Engine::Ref<Engine::Button> newRoomBtn;
  Engine::Ref<Engine::Button> oldRoomBtn;
  Engine::Ref<HallRoomListMono> roomListMono;
  /// Filled by the binder when the view is made.
  std::shared_ptr<IServerOperation> ServerOperation;

 protected:
  void StartUp() override;

 private:
  /// Sends a list request behind the waiting overlay (OverlayRequest); `fill` runs with its
  /// answer, a late one included.
  void RequestList(EProtocol p, ServerArgs args, std::function<void(const std::any&)> fill);

  /// Best players by id, from the answers so far.
  std::map<int32_t, std::shared_ptr<PlayerMessage>> knownMvps_;
  /// The rooms of the last offer that the player could not enter.
  std::vector<std::shared_ptr<RoomModel>> offeredElsewhere_;
};
