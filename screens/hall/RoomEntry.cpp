/*
 * Runs one room entry as a race between the server's answer and a time-out. IntoRoom shows the
 * waiting overlay, starts the timer and asks for the room with the lock flag; the answer goes
 * through Judge, whose outcome decides whether the player enters, gets a notice, or has the room
 * handed back first. Timer and completion share one Pending record, and whichever settles it first
 * hides the overlay and reports the outcome. An answer arriving after the time-out can still cause
 * a hand-back but no longer reaches the player.
 */
#include "screens/hall/RoomEntry.h"

#include "data/GameDataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/bind/Binder.h"
#include "framework/scenes/SceneController.h"
#include "framework/util/Tools.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/StoreFailureNotice.h"
#include "framework/views/UIManager.h"
#include "framework/views/WaitingBlockView.h"
#include "match/LoadMatchUIView.h"
#include "match/VisitPrefetch.h"
#include "screens/hall/HallUIView.h"
#include "server/IServerOperation.h"
#include "framework/util/Strings.h"

#include <any>
#include <string>
#include <utility>
#include <vector>

namespace RoomEntry {

namespace {

/// The hall's notice titled "Massage" with the text of `key`.
void Notice(const char* key) {
  UIManager::GetInstance()->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
      Vorel::Strings::Get(NOTICE_TITLE_KEY), Vorel::Strings::Get(key), [] { UIManager::GetInstance()->Disable<PopUpsOK>(); }));
}

void HideOverlay() { UIManager::GetInstance()->Disable<WaitingBlockView>(); }

/// One entry on its way: settled once the player has been told (or let in), timed out when
/// the clock ran first.
struct Pending {
  // Tested and set by both the timer and `settle`, so the overlay is hidden and `done` runs for
  // only one of them.
  bool settled = false;
  // Set by the timer alone; the answer reads it to choose the quiet hand-back over the normal
  // handling.
  bool timedOut = false;
  Engine::RoutineHandle timer{};
};

}  // namespace

Outcome Judge(const std::shared_ptr<RoomModel>& room, int32_t localId) {
  if (!room) return Outcome::Unknown;
  // Tested before the state: a room whose last visit was the local player's gives OwnLastVisit
  // even when its state is Over or Lock.
  if (room->lastPlayerID == localId) return Outcome::OwnLastVisit;
  switch (room->state) {
    case RoomModel::State::Over: return Outcome::Over;
    case RoomModel::State::Lock: return Outcome::Occupied;
    case RoomModel::State::Unlock: return Outcome::Enter;
  }
  // Reached when the state holds a number outside the three cases, which a value read from the
  // wire can do.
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
  auto pending = std::make_shared<Pending>();
  // Taken before the request goes out. If the count is 2 here and 3 at the time-out, a failure
  // notice was shown in between and the no-answer notice is left out; if it is still 2, the player
  // is told now.
  const uint64_t failuresBefore = StoreFailureNotice::Count();
  pending->timer = Engine::StartRoutine(Tools::WaitForSeconds(static_cast<float>(TIME_OUT_SECONDS), [pending, roomId, done,
                                                                                                    failuresBefore] {
    if (pending->settled) return;
    pending->settled = true;
    pending->timedOut = true;
    Engine::Log().warn("room {}: no answer to the entry within {} s", roomId, TIME_OUT_SECONDS);
    HideOverlay();
    // The player has been told already why no answer came (the saved data cannot be written).
    if (StoreFailureNotice::Count() == failuresBefore) Notice(NO_ANSWER_KEY);
    VisitPrefetch::Forget();
    if (done) done(Outcome::TimedOut);
  }));
  // The common end of an entry that was answered in time. It stops the timer and takes the overlay
  // down before `done` runs, and keeps the prefetched answers only for Enter, since no other
  // outcome leads to a table that could use them.
  const auto settle = [pending, done](Outcome outcome) {
    if (pending->settled) return;
    pending->settled = true;
    Engine::StopRoutine(pending->timer);
    HideOverlay();
    if (outcome != Outcome::Enter) VisitPrefetch::Forget();
    if (done) done(outcome);
  };
  server->Send(
      EProtocol::GetRoom,
      // A weak handle: a server that keeps its completions must not keep itself alive through them.
      [weak = std::weak_ptr<IServerOperation>(server), pending, settle, enter = std::move(enter)](EProtocol,
                                                                                                  std::any result) {
        auto server = weak.lock();
        if (!server) return;
        std::shared_ptr<RoomModel> room;
        // The pointer form of any_cast gives null for a result of another type instead of
        // throwing. That case and an empty list both leave `room` null, which Judge turns into
        // Unknown.
        if (const auto* rooms = std::any_cast<std::vector<std::shared_ptr<RoomModel>>>(&result)) {
          if (!rooms->empty()) room = rooms->front();
        }
        const Outcome outcome = Judge(room, GameDataManager::GetPlayerID());
        // The entry is already settled here, so neither `enter` nor `done` may run. Occupied and
        // Unknown need no hand-back and are dropped.
        if (pending->timedOut) {
          // Too late to play: give back what the lock took, quietly.
          if (outcome == Outcome::Enter || outcome == Outcome::OwnLastVisit || outcome == Outcome::Over) {
            Engine::Log().info("room {}: late entry answer, handed back", room->id);
            server->Send(EProtocol::UpRoom, nullptr, {room});
          }
          return;
        }
        switch (outcome) {
          case Outcome::Enter:
            VisitPrefetch::Entered(*server, room);
            // Settled before `enter`, so the timer is stopped and the overlay is gone when the
            // next screen is opened.
            settle(outcome);
            if (enter) enter(room);
            return;
          case Outcome::OwnLastVisit:
          case Outcome::Over: {
            // Hand the room back as it was before this request's lock.
            // "此房间已结束" / "等待其他玩家挑战"
            const char* key = outcome == Outcome::Over ? "room.refused.over" : "room.refused.own_last_visit";
            // The timer keeps running until the hand-back is answered. If it fires first the entry
            // ends as TimedOut, and this completion then finds it settled and shows no second
            // notice.
            server->Send(EProtocol::UpRoom, [pending, key, settle, outcome](EProtocol, std::any) {
              if (pending->settled) return;
              Notice(key);
              settle(outcome);
            }, {room});
            return;
          }
          case Outcome::Occupied:
            Notice("room.refused.occupied");  // "房间有人进入，请稍等"
            settle(outcome);
            return;
          case Outcome::Unknown:
          case Outcome::TimedOut:
            if (room) {
              Engine::Log().warn("room {}: state {} is not one the game knows; not entered", room->id,
                                 static_cast<int32_t>(room->state));
            }
            Engine::Log().info("房间不存在");
            settle(Outcome::Unknown);
            return;
        }
      },
      {roomId, true});
  // The visit's first answers are asked for now, not once the table has loaded.
  VisitPrefetch::Entering(*server, roomId);
}

void ShowMatchEntry(std::shared_ptr<RoomModel> room) {
  UIManager& ui = *UIManager::GetInstance();
  // The hall is disabled only if the manager knows it, so the step also works where no hall view
  // is registered.
  if (ui.IsKnown<HallUIView>()) ui.Disable<HallUIView>();
  auto content = std::make_shared<LoadContent>();
  content->TempRoom = std::move(room);
  ui.Display<LoadMatchUIView>(content);
}

}  // namespace RoomEntry
