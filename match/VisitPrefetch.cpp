#include "match/VisitPrefetch.h"

#include "engine/core/Runtime.h"
#include "framework/util/Tools.h"

#include <optional>
#include <utility>

namespace {

/// One early request and what became of it.
struct Request {
  bool asked = false;
  bool taken = false;
  int32_t argument = 0;  ///< the room id of a rack, the player id of a visitor
  std::optional<std::pair<EProtocol, std::any>> answer;
  ServerCallBack taker;  ///< taken before its answer came: runs when it comes
};

struct Entry {
  uint64_t generation = 0;
  int32_t roomId = -1;
  Request rack;
  Request visitor;
};

Entry& Current() {
  static Entry entry;
  return entry;
}

void Begin(int32_t roomId) {
  Entry& entry = Current();
  const uint64_t generation = entry.generation + 1;
  entry = Entry{};
  entry.generation = generation;
  entry.roomId = roomId;
}

void Ask(IServerOperation& server, EProtocol code, int32_t argument, Request Entry::*which) {
  Entry& entry = Current();
  Request& request = entry.*which;
  request.asked = true;
  request.argument = argument;
  const uint64_t generation = entry.generation;
  server.Send(
      code,
      [generation, which](EProtocol answered, std::any result) {
        Entry& now = Current();
        if (now.generation != generation) return;  // the entry was forgotten meanwhile
        Request& request = now.*which;
        if (request.taker) {
          ServerCallBack taker = std::move(request.taker);
          request.taker = nullptr;
          taker(answered, std::move(result));
          return;
        }
        request.answer.emplace(answered, std::move(result));
      },
      {argument});
}

bool Take(int32_t roomId, Request Entry::*which, int32_t argument, const ServerCallBack& done) {
  Entry& entry = Current();
  Request& request = entry.*which;
  if (entry.roomId != roomId || !request.asked || request.taken || request.argument != argument) return false;
  request.taken = true;
  if (!request.answer) {
    request.taker = done;
    return true;
  }
  auto answer = std::move(*request.answer);
  request.answer.reset();
  // Never inside the taker's own call: the match manager takes its answers while the table's
  // scene is still being set up, before the views that hear of the start are open.
  Engine::StartRoutine(Tools::WaitForSeconds(0.0f, [done, answer = std::move(answer)] {
    if (done) done(answer.first, answer.second);
  }));
  return true;
}

}  // namespace

void VisitPrefetch::Entering(IServerOperation& server, int32_t roomId) {
  Begin(roomId);
  if (server.AnswersInSendOrder()) Ask(server, EProtocol::GetRoomBall, roomId, &Entry::rack);
}

void VisitPrefetch::Entered(IServerOperation& server, const std::shared_ptr<RoomModel>& room) {
  if (!room) return;
  if (Current().roomId != room->id) Begin(room->id);
  Entry& entry = Current();
  if (!entry.rack.asked) Ask(server, EProtocol::GetRoomBall, room->id, &Entry::rack);
  if (room->lastPlayerID != -1 && !entry.visitor.asked) {
    Ask(server, EProtocol::GetPlayer, room->lastPlayerID, &Entry::visitor);
  }
}

void VisitPrefetch::Forget() { Begin(-1); }

bool VisitPrefetch::TakeRack(int32_t roomId, const ServerCallBack& done) {
  return Take(roomId, &Entry::rack, roomId, done);
}

bool VisitPrefetch::TakeLastVisitor(int32_t roomId, int32_t playerId, const ServerCallBack& done) {
  return Take(roomId, &Entry::visitor, playerId, done);
}
