#include "screens/hall/RoomEntry.h"

#include "data/GameDataManager.h"
#include "engine/core/Log.h"
#include "framework/bind/Binder.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/UIManager.h"
#include "framework/views/WaitingBlockView.h"
#include "server/IServerOperation.h"

#include <any>
#include <string>
#include <utility>
#include <vector>

namespace RoomEntry {

namespace {

void Notice(const std::string& text) {
  UIManager::GetInstance()->Display<PopUpsOK>(
      std::make_shared<PopUpsOKContent>("Massage", text, [] { UIManager::GetInstance()->Disable<PopUpsOK>(); }));
}

void HideOverlay() { UIManager::GetInstance()->Disable<WaitingBlockView>(); }

}  // namespace

Outcome Judge(const std::shared_ptr<RoomModel>& room, int32_t localId) {
  if (!room) return Outcome::Unknown;
  if (room->lastPlayerID == localId) return Outcome::OwnLastVisit;
  switch (room->state) {
    case RoomModel::State::Over: return Outcome::Over;
    case RoomModel::State::Lock: return Outcome::Occupied;
    case RoomModel::State::Unlock: return Outcome::Enter;
  }
  return Outcome::Unknown;
}

void IntoRoom(int32_t roomId, std::function<void(std::shared_ptr<RoomModel>)> enter, std::function<void(Outcome)> done) {
  auto server = Vorel::Bind::Binder::GetInstance<IServerOperation>();
  if (!server) {
    Engine::Log().error("no server operation: cannot enter room {}", roomId);
    if (done) done(Outcome::Unknown);
    return;
  }
  UIManager::GetInstance()->Display<WaitingBlockView>(std::make_shared<WaitingContent>());
  server->Send(
      EProtocol::GetRoom,
      [server, enter = std::move(enter), done = std::move(done)](EProtocol, std::any result) {
        std::shared_ptr<RoomModel> room;
        if (const auto* rooms = std::any_cast<std::vector<std::shared_ptr<RoomModel>>>(&result)) {
          if (!rooms->empty()) room = rooms->front();
        }
        const Outcome outcome = Judge(room, GameDataManager::GetPlayerID());
        const auto settle = [done, outcome] {
          HideOverlay();
          if (done) done(outcome);
        };
        switch (outcome) {
          case Outcome::Enter:
            HideOverlay();
            if (enter) enter(room);
            if (done) done(outcome);
            return;
          case Outcome::OwnLastVisit:
          case Outcome::Over: {
            // Hand the room back as it was before this request's lock.
            const std::string text = outcome == Outcome::Over ? "此房间已结束" : "等待其他玩家挑战";
            server->Send(EProtocol::UpRoom, [text, settle](EProtocol, std::any) {
              Notice(text);
              settle();
            }, {room});
            return;
          }
          case Outcome::Occupied:
            Notice("房间有人进入，请稍等");
            settle();
            return;
          case Outcome::Unknown:
            Engine::Log().info("房间不存在");
            settle();
            return;
        }
      },
      {roomId, true});
}

}  // namespace RoomEntry
