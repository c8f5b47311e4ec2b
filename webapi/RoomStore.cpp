/*
 * Keeps players, rooms, racks, visits and replays in SQL tables and decides who may change a room.
 * A room is free (state 1) until GetRooms locks it (state 2) with a holder and an end time; the
 * holder then either stages a rack with UploadRack and finishes with UploadRoom, or sends
 * everything at once through UploadVisit. An expired lock is not written back: queries compare its
 * end time with the clock and read it as free. Transact may run a callback more than once, which
 * is why many callbacks first clear the results they fill. The one state kept in memory is the map
 * of verified secrets, guarded by its own mutex.
 */
#include "webapi/RoomStore.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace WebApi {

namespace {

/// Rolls a transaction back after a refusal (the refusal itself is kept by the caller).
struct VisitRefused {};

// Every statement stays within what the PostgreSQL-compatible distributed databases run: plain
// tables, single-statement conditional updates with RETURNING, ON CONFLICT DO NOTHING, no
// sequences (ids come from a counter row), no functions, no advisory locks.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS players (id INTEGER PRIMARY KEY, secret_hash TEXT NOT NULL, "
    "record TEXT, name TEXT NOT NULL, photo TEXT NOT NULL, score INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS players_by_score ON players (score)",
    "CREATE TABLE IF NOT EXISTS rooms (id INTEGER PRIMARY KEY, record TEXT NOT NULL, state INTEGER NOT NULL, "
    "last_player INTEGER NOT NULL, lock_holder INTEGER NOT NULL, lock_until BIGINT NOT NULL, rack TEXT, "
    "staged_rack TEXT, visits INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS rooms_by_state ON rooms (state)",
    "CREATE TABLE IF NOT EXISTS visits (id TEXT PRIMARY KEY, room INTEGER NOT NULL, player INTEGER NOT NULL)",
    // The replay record of the visit that left each room's rack (the game's "replay" text).
    "CREATE TABLE IF NOT EXISTS replays (room INTEGER PRIMARY KEY, record TEXT NOT NULL)",
    "INSERT INTO counters (name, value) VALUES ('player', 0) ON CONFLICT DO NOTHING",
    "INSERT INTO counters (name, value) VALUES ('room', 0) ON CONFLICT DO NOTHING",
};

// A lock whose time has passed reads as free.
const char* const kEffectiveState = "CASE WHEN state = 2 AND lock_until < $1 THEN 1 ELSE state END";

// NULL reads as 0; a text that does not start with a number makes stoll throw.
int64_t ToInt(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }

// ordered_json keeps the fields in the order they were written, where plain json would sort them
// by name.
std::string RecordText(const RoomModel& room) {
  nlohmann::ordered_json j = room;
  return j.dump();
}

// The state column wins over the state inside the JSON text, because taking a lock updates only
// the column and leaves the record as it was.
RoomModel ReadRoom(const std::optional<std::string>& record, int64_t state) {
  RoomModel room = nlohmann::json::parse(record.value_or("{}")).get<RoomModel>();
  room.state = static_cast<RoomModel::State>(state);
  return room;
}

// Adding one and reading the result is a single statement, so two callers cannot get the same
// number. The counters start at 0, so the first id is 1. The step belongs to the caller's
// transaction and is undone if that rolls back.
int32_t NextId(Session& s, const char* counter) {
  const auto rows = s.Exec("UPDATE counters SET value = value + 1 WHERE name = $1 RETURNING value", {P(counter)});
  if (rows.empty()) throw DatabaseError(std::string("counter '") + counter + "' is missing");
  return static_cast<int32_t>(ToInt(rows[0][0]));
}

// The room starts free with -1 as last player and holder. That matches no signed-in caller, nor
// the -2 RoomList uses for unsigned ones, so everyone may enter a new room.
int32_t NewRoom(Session& s) {
  const int32_t id = NextId(s, "room");
  const auto room = RoomModel::CreateOriginalModel(id);
  s.Exec("INSERT INTO rooms (id, record, state, last_player, lock_holder, lock_until, rack, staged_rack, visits) "
         "VALUES ($1, $2, 1, -1, -1, 0, NULL, NULL, 0)",
         {P(id), P(RecordText(*room))});
  return id;
}

/// The fields a visit writes, compared to tell a hand-back from a change.
bool SameVisibleRecord(const RoomModel& a, const RoomModel& b) {
  // The state is left out on purpose, since a caller's copy can show another lock state than the
  // table does. A missing player list counts as equal to an empty one.
  return a.id == b.id && a.lastPlayerID == b.lastPlayerID && a.mvpPlayerID == b.mvpPlayerID &&
         a.mvpBallCount == b.mvpBallCount && a.allPlayer.value_or(std::vector<int32_t>{}) ==
                                                 b.allPlayer.value_or(std::vector<int32_t>{}) &&
         a.overTime == b.overTime && a.remindBall == b.remindBall && a.nowColor == b.nowColor && a.foul == b.foul;
}

}  // namespace

RoomStore::RoomStore(Database& db, Options options) : db_(db), options_(std::move(options)) {}

int64_t RoomStore::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void RoomStore::Migrate() {
  // Each statement gets its own transaction. Running them again does no harm: existing tables
  // stay, and a counter that stands at 57 is not set back to 0. The counters table has to come
  // before the rows inserted into it.
  for (const char* statement : kSchema) {
    db_.Transact(true, [&](Session& s) { s.Exec(statement); });
  }
}

int32_t RoomStore::CreatePlayer(const std::string& secretHash, const std::string& name) {
  int32_t id = 0;
  db_.Transact(true, [&](Session& s) {
    id = NextId(s, "player");
    s.Exec("INSERT INTO players (id, secret_hash, record, name, photo, score) VALUES ($1, $2, NULL, $3, '', 0)",
           {P(id), P(secretHash), P(name)});
  });
  // The binding enters the map only after the transaction has succeeded, so a failed insert leaves
  // no player known in memory alone.
  std::lock_guard lock(verifiedMutex_);
  verified_[id] = secretHash;
  return id;
}

bool RoomStore::Verify(int32_t id, const std::string& secretHash) {
  {
    std::lock_guard lock(verifiedMutex_);
    // A known id is answered from memory whether the hash fits or not, so repeated wrong secrets
    // for it cost no query.
    if (auto it = verified_.find(id); it != verified_.end()) return it->second == secretHash;
  }
  std::optional<std::string> stored;
  db_.Transact(false, [&](Session& s) {
    const auto rows = s.Exec("SELECT secret_hash FROM players WHERE id = $1", {P(id)});
    if (!rows.empty()) stored = rows[0][0];
  });
  // An unknown id is not remembered, so a player that another server on the same database creates
  // later is still found.
  if (!stored) return false;
  std::lock_guard lock(verifiedMutex_);
  // What is kept is the stored hash, not the offered one, so a wrong guess cannot become the
  // binding.
  verified_[id] = *stored;
  return *stored == secretHash;
}

std::vector<std::string> RoomStore::GetPlayers(const std::vector<int32_t>& ids) {
  std::vector<std::string> records;
  db_.Transact(false, [&](Session& s) {
    for (int32_t id : ids) {
      const auto rows = s.Exec("SELECT record FROM players WHERE id = $1", {P(id)});
      // Unknown ids and players whose record is still NULL, as it is until the first SavePlayer,
      // are skipped. The result can be shorter than the ids and must not be matched to them by
      // position.
      if (!rows.empty() && rows[0][0]) records.push_back(*rows[0][0]);
    }
  });
  return records;
}

std::optional<Refusal> RoomStore::SavePlayer(int32_t id, const nlohmann::json& record) {
  // A missing key or a value that is not a string gives an empty text; the cap counts bytes.
  const auto text = [&](const char* key, size_t cap) {
    const auto it = record.find(key);
    std::string value = it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
    return value.substr(0, cap);
  };
  int64_t score = 0;
  if (const auto it = record.find("pocketBallCount"); it != record.end() && it->is_number_integer()) {
    // The score is copied into its own column for the ranking, and the clamp keeps it within the
    // 32 bits Ranking reads it into: -5 becomes 0 and 5,000,000,000 becomes 1,000,000,000. A
    // missing or fractional count leaves it 0.
    score = std::clamp<int64_t>(it->get<int64_t>(), 0, 1'000'000'000);
  }
  bool found = false;
  db_.Transact(true, [&](Session& s) {
    // RETURNING gives a row only if the player exists, so no separate lookup is needed to tell a
    // saved record from an unknown id.
    const auto rows = s.Exec("UPDATE players SET record = $1, name = $2, photo = $3, score = $4 WHERE id = $5 RETURNING id",
                             {P(record.dump()), P(text("name", 64)), P(text("titlePhoto", 512)), P(score), P(id)});
    found = !rows.empty();
  });
  if (!found) return Refusal{ApiCode::UnknownRecord, "no such player"};
  return std::nullopt;
}

std::vector<RoomModel> RoomStore::RoomList(int32_t callerId) {
  const int64_t now = Now();
  // An unsigned caller has made no visit: every free room is one he may enter.
  if (callerId <= 0) callerId = -2;
  // Rooms the caller played last sort behind all others. The limit therefore cuts those first, and
  // a list without an enterable room means that the whole table has none.
  const std::string select = std::string("SELECT record, ") + kEffectiveState +
                             ", last_player FROM rooms WHERE state = 1 OR (state = 2 AND lock_until < $1) "
                             "ORDER BY CASE WHEN last_player = $2 THEN 1 ELSE 0 END, id LIMIT $3";
  // The order matters: the state expression shared by several queries expects the current time as
  // $1.
  const Params params{P(now), P(callerId), P(options_.roomListLimit)};
  std::vector<RoomModel> rooms;
  bool enterable = false;
  // This runs up to three times in one call, so both results start afresh each time and no room is
  // listed twice.
  auto read = [&](Session& s) {
    rooms.clear();
    enterable = false;
    for (const Row& row : s.Exec(select, params)) {
      rooms.push_back(ReadRoom(row[0], ToInt(row[1])));
      enterable = enterable || ToInt(row[2]) != callerId;
    }
  };
  // The usual case ends after this read; a write transaction is opened only when a room may have
  // to be made.
  db_.Transact(false, read);
  if (enterable) return rooms;
  db_.Transact(true, [&](Session& s) {
    read(s);  // another caller may have made one meanwhile
    if (enterable) return;
    NewRoom(s);
    // Reading again, instead of appending the new room, applies the same order and limit to it.
    read(s);
  });
  return rooms;
}

std::vector<RoomModel> RoomStore::GetRooms(const std::vector<std::pair<int32_t, bool>>& entries, int32_t callerId) {
  const int64_t now = Now();
  // One entry that asks for a lock makes the whole request a write transaction, since all entries
  // are handled in a single one.
  const bool anyLock = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.second; });
  std::vector<RoomModel> rooms;
  db_.Transact(anyLock, [&](Session& s) {
    rooms.clear();
    for (const auto& [id, lock] : entries) {
      if (lock && callerId > 0) {
        // The lock itself: one statement, so of any number of callers exactly one gets the room.
        const auto taken = s.Exec(
            "UPDATE rooms SET state = 2, lock_holder = $2, lock_until = $3, staged_rack = NULL "
            "WHERE id = $4 AND (state = 1 OR (state = 2 AND lock_until < $1)) RETURNING record",
            {P(now), P(callerId), P(now + options_.lockSeconds), P(id)});
        if (!taken.empty()) {
          // The copy shows the room as free although it is now locked: this is how the caller
          // learns that he got it.
          rooms.push_back(ReadRoom(taken[0][0], static_cast<int64_t>(RoomModel::State::Unlock)));
          continue;
        }
      }
      // Plain reads end up here, and so do lock requests that failed. A caller asking again for a
      // room he already holds also fails to take it and sees it as locked.
      const auto rows =
          s.Exec(std::string("SELECT record, ") + kEffectiveState + " FROM rooms WHERE id = $2", {P(now), P(id)});
      if (rows.empty()) continue;
      RoomModel room = ReadRoom(rows[0][0], ToInt(rows[0][1]));
      // Unsigned callers read but never lock: a free room shows as occupied to them.
      if (lock && room.state == RoomModel::State::Unlock) room.state = RoomModel::State::Lock;
      rooms.push_back(std::move(room));
    }
  });
  return rooms;
}

std::vector<std::optional<std::string>> RoomStore::GetRacks(const std::vector<int32_t>& ids) {
  std::vector<std::optional<std::string>> racks;
  db_.Transact(false, [&](Session& s) {
    racks.clear();
    for (int32_t id : ids) {
      const auto rows = s.Exec("SELECT rack FROM rooms WHERE id = $1", {P(id)});
      // Every id gets an entry, empty for an unknown room or one without a rack, so the answer
      // lines up with the ids by position.
      racks.push_back(rows.empty() ? std::nullopt : rows[0][0]);
    }
  });
  return racks;
}

std::optional<Refusal> RoomStore::UploadRack(int32_t roomId, const std::string& rackJson, int32_t callerId) {
  std::optional<Refusal> refusal;
  db_.Transact(true, [&](Session& s) {
    // The rack waits in its own column and GetRacks does not show it until UploadRoom releases the
    // room. The end time is not checked, so a holder whose lock has expired may still upload as
    // long as nobody has taken the room since.
    const auto rows = s.Exec("UPDATE rooms SET staged_rack = $1 WHERE id = $2 AND state = 2 AND lock_holder = $3 "
                             "RETURNING id",
                             {P(rackJson), P(roomId), P(callerId)});
    if (!rows.empty()) return;
    // The update alone cannot tell a missing room from a lock held by someone else; this second
    // query only picks the right refusal.
    const auto known = s.Exec("SELECT id FROM rooms WHERE id = $1", {P(roomId)});
    refusal = known.empty() ? Refusal{ApiCode::UnknownRecord, "no such room"}
                            : Refusal{ApiCode::NotAllowed, "the room's lock is not yours"};
  });
  return refusal;
}

std::optional<Refusal> RoomStore::UploadRoom(const RoomModel& room, int32_t callerId) {
  const int64_t now = Now();
  std::optional<Refusal> refusal;
  db_.Transact(true, [&](Session& s) {
    refusal.reset();
    const auto rows = s.Exec(std::string("SELECT record, ") + kEffectiveState +
                                 ", state, lock_holder FROM rooms WHERE id = $2",
                             {P(now), P(room.id)});
    if (rows.empty()) {
      refusal = Refusal{ApiCode::UnknownRecord, "no such room"};
      return;
    }
    const RoomModel stored = ReadRoom(rows[0][0], ToInt(rows[0][1]));
    // This uses the raw state, not the one adjusted for time, so an expired lock that nobody took
    // over still belongs to its holder.
    const bool holder = callerId > 0 && ToInt(rows[0][2]) == 2 && ToInt(rows[0][3]) == callerId;
    if (!holder) {
      if (!SameVisibleRecord(stored, room)) refusal = Refusal{ApiCode::NotAllowed, "the room's lock is not yours"};
      return;  // an unchanged record is a hand-back: nothing to store
    }
    // Who the record names can only be who it named, or the caller.
    const auto fromHere = [&](int32_t now, int32_t before) { return now == before || now == callerId; };
    // If the stored last player is 3 and the caller is 7, the record may say 3 or 7, while 5 is
    // refused. The same goes for the mvp player.
    if (!fromHere(room.lastPlayerID, stored.lastPlayerID) || !fromHere(room.mvpPlayerID, stored.mvpPlayerID)) {
      refusal = Refusal{ApiCode::BadRequest, "the record names another player"};
      return;
    }
    RoomModel next = room;
    const bool keepLock = room.state == RoomModel::State::Lock;
    const auto updated =
        s.Exec("UPDATE rooms SET record = $1, state = $2, last_player = $3, "
               "lock_holder = CASE WHEN $2 = 2 THEN lock_holder ELSE -1 END, "
               "rack = CASE WHEN $2 = 2 THEN rack ELSE COALESCE(staged_rack, rack) END, "
               "staged_rack = CASE WHEN $2 = 2 THEN staged_rack ELSE NULL END, "
               "visits = visits + CASE WHEN $2 <> 2 AND staged_rack IS NOT NULL THEN 1 ELSE 0 END "
               "WHERE id = $4 AND state = 2 AND lock_holder = $5 RETURNING id",
               {P(RecordText(next)), P(static_cast<int64_t>(room.state)), P(room.lastPlayerID), P(room.id),
                P(callerId)});
    (void)keepLock;
    if (updated.empty()) refusal = Refusal{ApiCode::NotAllowed, "the room's lock is not yours"};
  });
  return refusal;
}

std::optional<std::string> RoomStore::GetReplay(int32_t roomId) {
  std::optional<std::string> replay;
  db_.Transact(false, [&](Session& s) {
    const auto rows = s.Exec("SELECT record FROM replays WHERE room = $1", {P(roomId)});
    replay = rows.empty() ? std::nullopt : rows[0][0];
  });
  return replay;
}

std::optional<Refusal> RoomStore::UploadVisit(const std::string& visitId, const RoomModel& room,
                                              const std::string& rackJson, int32_t callerId, bool& applied,
                                              const std::string& replay) {
  applied = false;
  std::optional<Refusal> refusal;
  // The two early exits differ. Throwing rolls back the visit key as well, so a corrected record
  // may be sent under the same id. Returning commits the key, so a visit that came too late stays
  // acknowledged on later deliveries with applied false.
  try {
  db_.Transact(true, [&](Session& s) {
    refusal.reset();
    applied = false;
    // The key first: of two deliveries of one record, one inserts and the other finds it.
    const auto fresh = s.Exec("INSERT INTO visits (id, room, player) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING RETURNING id",
                              {P(visitId), P(room.id), P(callerId)});
    if (fresh.empty()) return;  // applied before: acknowledged again
    const auto rows = s.Exec("SELECT record, state, lock_holder FROM rooms WHERE id = $1", {P(room.id)});
    if (rows.empty()) {
      refusal = Refusal{ApiCode::UnknownRecord, "no such room"};
      throw VisitRefused{};
    }
    const RoomModel stored = ReadRoom(rows[0][0], ToInt(rows[0][1]));
    // The visit's lock: still held, or expired with nobody after it. A room someone else took
    // since can no longer take this visit: it is acknowledged unapplied, so that the device stops
    // sending it.
    if (ToInt(rows[0][1]) != 2 || ToInt(rows[0][2]) != callerId) return;
    const auto fromHere = [&](int32_t now, int32_t before) { return now == before || now == callerId; };
    // A record that keeps the lock is refused as well, because this upload ends the visit and
    // always releases the room.
    if (!fromHere(room.lastPlayerID, stored.lastPlayerID) || !fromHere(room.mvpPlayerID, stored.mvpPlayerID) ||
        room.state == RoomModel::State::Lock) {
      refusal = Refusal{ApiCode::BadRequest, "the record names another player or keeps the lock"};
      throw VisitRefused{};
    }
    // The rack comes straight from the argument, and one staged earlier is discarded.
    s.Exec("UPDATE rooms SET record = $1, state = $2, last_player = $3, lock_holder = -1, rack = $4, "
           "staged_rack = NULL, visits = visits + 1 WHERE id = $5 AND state = 2 AND lock_holder = $6",
           {P(RecordText(room)), P(static_cast<int64_t>(room.state)), P(room.lastPlayerID), P(rackJson), P(room.id),
            P(callerId)});
    // The replay goes with the rack it led to; a visit without one leaves none of an older one.
    s.Exec("DELETE FROM replays WHERE room = $1", {P(room.id)});
    // The table holds one replay per room, so this plain insert relies on the delete before it.
    if (!replay.empty()) s.Exec("INSERT INTO replays (room, record) VALUES ($1, $2)", {P(room.id), P(replay)});
    applied = true;
  });
  } catch (const VisitRefused&) {
    // rolled back; `refusal` says why
  }
  return refusal;
}

int32_t RoomStore::CreateRoom() {
  int32_t id = 0;
  db_.Transact(true, [&](Session& s) { id = NewRoom(s); });
  return id;
}

// Takes the caller's session so that the names are read in the same transaction as the rooms they
// belong to.
std::map<int32_t, std::string> RoomStore::Names(Session& s, const std::vector<int32_t>& ids) {
  std::map<int32_t, std::string> names;
  // The set removes repeats, so a player who appears in ten rooms costs one query. Ids of 0 and
  // below, such as the -1 of a room without a visitor, are not looked up.
  for (int32_t id : std::set<int32_t>(ids.begin(), ids.end())) {
    if (id <= 0) continue;
    const auto rows = s.Exec("SELECT name FROM players WHERE id = $1", {P(id)});
    if (!rows.empty()) names[id] = rows[0][0].value_or("");
  }
  return names;
}

std::pair<std::vector<PlayerSummary>, std::optional<PlayerSummary>> RoomStore::Ranking(int32_t userId) {
  std::vector<PlayerSummary> top;
  std::optional<PlayerSummary> own;
  db_.Transact(false, [&](Session& s) {
    top.clear();
    own.reset();
    int32_t place = 0;
    for (const Row& row : s.Exec("SELECT id, name, photo, score FROM players ORDER BY score DESC, id LIMIT $1",
                                 {P(options_.rankingLimit)})) {
      top.push_back({static_cast<int32_t>(ToInt(row[0])), row[1].value_or(""), row[2].value_or(""),
                     static_cast<int32_t>(ToInt(row[3])), ++place});
    }
    const auto rows = s.Exec("SELECT id, name, photo, score FROM players WHERE id = $1", {P(userId)});
    // An unknown id gets no place of its own, but the top list is still returned.
    if (rows.empty()) return;
    PlayerSummary me{userId, rows[0][1].value_or(""), rows[0][2].value_or(""), static_cast<int32_t>(ToInt(rows[0][3])), 0};
    // Counting the players ahead gives a place even to someone below the end of the list. Ties go
    // to the lower id, as in the list: with scores 90, 50 and 50 for the ids 4, 2 and 7, player 7
    // has two ahead of him and is third.
    const auto ahead = s.Exec("SELECT COUNT(*) FROM players WHERE score > $1 OR (score = $1 AND id < $2)",
                              {P(me.score), P(userId)});
    me.ranking = static_cast<int32_t>(ToInt(ahead[0][0])) + 1;
    own = me;
  });
  return {top, own};
}

std::vector<RoomSummary> RoomStore::Rooms(int32_t limit) {
  const int64_t now = Now();
  std::vector<RoomSummary> rooms;
  db_.Transact(false, [&](Session& s) {
    rooms.clear();
    std::vector<int32_t> ids;
    // Ids count upwards, so sorting by them in descending order puts the newest rooms first.
    for (const Row& row : s.Exec(std::string("SELECT record, ") + kEffectiveState +
                                     ", visits FROM rooms ORDER BY id DESC LIMIT $2",
                                 {P(now), P(limit)})) {
      RoomSummary summary;
      summary.room = ReadRoom(row[0], ToInt(row[1]));
      summary.visits = static_cast<int32_t>(ToInt(row[2]));
      ids.push_back(summary.room.lastPlayerID);
      ids.push_back(summary.room.mvpPlayerID);
      rooms.push_back(std::move(summary));
    }
    // The names are fetched once, after the loop has gathered the ids of all rooms; a player
    // without a row leaves the name empty.
    const auto names = Names(s, ids);
    for (auto& summary : rooms) {
      if (auto it = names.find(summary.room.lastPlayerID); it != names.end()) summary.lastName = it->second;
      if (auto it = names.find(summary.room.mvpPlayerID); it != names.end()) summary.mvpName = it->second;
    }
  });
  return rooms;
}

}  // namespace WebApi
