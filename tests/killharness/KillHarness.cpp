// Kills the game at random moments of scripted visits, logins and results, restarts it on the same
// data directory, and checks after every kill and every restart that what is stored still means
// something: the database opens, every stored text reads, the payment, the rack and the room record
// of a visit agree (before the visit or after it, never a mix), no room stays locked after a start,
// and no visit is paid twice.
//
//   kill_harness [--kills N] [--workers W] [--seed S] [--binary PATH] [--work-dir DIR] [--fresh-every K]
//
// Exits 0 when every check held; otherwise prints each failure (with the data directory, kept
// under the work folder) and exits 1.

#include "data/PlayerDataModel.h"
#include "data/SettingDataModel.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "server/PendingVisitModel.h"
#include "wire/RoomBallModel.h"
#include "wire/RoomModel.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Handed to posix_spawn, so the game inherits the variables that main sets.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// These must match the names the game stores its data under. A text under another key is still
// parsed as JSON, but its content is not looked at.
constexpr const char* kPlayerKey = "PLAYER_DATA_KEY";
constexpr const char* kSettingKey = "SETTING_DATA_KEY";
constexpr const char* kRoomsKey = "GetRoomList_Key";
constexpr const char* kRackPrefix = "GetRoomBall_Key_";

// One JSON object per line, run in order. The closing quit lets a run that is not killed end by
// itself with an exit code.
const char* kLogin =
    "{\"op\": \"wait_scene\", \"scene\": \"Hall\"}\n"
    "{\"op\": \"wait_view\", \"view\": \"LoginViewUI\"}\n"
    "{\"op\": \"wait\", \"seconds\": 1.5}\n"
    "{\"op\": \"click\", \"path\": \"LoginViewUI/Root/Card/NameField\"}\n"
    "{\"op\": \"wait\", \"seconds\": 0.1}\n"
    "{\"op\": \"type\", \"text\": \"Kim Harlow\"}\n"
    "{\"op\": \"wait\", \"seconds\": 0.1}\n"
    "{\"op\": \"click\", \"path\": \"LoginViewUI/Root/Card/login\"}\n"
    "{\"op\": \"wait\", \"seconds\": 1.5}\n"
    "{\"op\": \"quit\"}\n";
// Shared beginning of the visit and result scripts. It ends as soon as the settlement view is up
// and has no quit of its own, so whatever is appended must bring one.
const char* kVisitToResult =
    "{\"op\": \"wait_scene\", \"scene\": \"Hall\"}\n"
    "{\"op\": \"wait\", \"seconds\": 1.5}\n"
    "{\"op\": \"enter_room\", \"expect\": \"enter\", \"timeout\": 20}\n"
    "{\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 15}\n"
    "{\"op\": \"wait\", \"seconds\": 1.2}\n"
    "{\"op\": \"autoplay\"}\n"
    "{\"op\": \"wait_view\", \"view\": \"PZLSettlementUIView\", \"timeout\": 900}\n";
const std::string kVisit = std::string(kVisitToResult) +
                           "{\"op\": \"wait\", \"seconds\": 1.5}\n"
                           "{\"op\": \"click\", \"path\": \"PZLSettlementUIView/BG/continue\"}\n"
                           "{\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 5}\n"
                           "{\"op\": \"quit\"}\n";
// Closed on the result, before Continue.
const std::string kResult = std::string(kVisitToResult) +
                            "{\"op\": \"wait\", \"seconds\": 0.5}\n"
                            "{\"op\": \"quit\"}\n";
// Serves both as a scenario to be killed and as the restart that follows every run.
const char* kStart =
    "{\"op\": \"wait_scene\", \"scene\": \"Hall\"}\n"
    "{\"op\": \"wait\", \"seconds\": 1.5}\n"
    "{\"op\": \"quit\"}\n";

struct Options {
  int kills = 1000;
  // The total over all workers, not a number for each.
  int workers = 2;
  uint64_t seed = 1;
  std::string binary = CUEHALL_BINARY;
  // Left empty, main makes a folder under the system's temporary directory.
  fs::path workDir;
  // Number of rounds a data directory is used for before the worker starts a new one.
  int freshEvery = 60;
};

/// What the data directory holds, read with the game's own readers.
struct Snapshot {
  // False when there is no database file, which is also what a kill early in the first run can
  // leave.
  bool exists = false;
  std::vector<std::string> errors;  ///< texts that do not read, a database that does not open
  std::shared_ptr<PlayerDataModel> player;
  std::map<int32_t, RoomModel> rooms;
  std::map<int32_t, RoomBallModels> racks;
  // The parsed JSON written out again, so two racks compare equal when just the spacing of the
  // stored text differs.
  std::map<int32_t, std::string> rackTexts;
  std::vector<std::shared_ptr<PendingVisitModel>> pending;
};

// Null entries, pocketed balls and the ball with index -1 are left out. The result is what a
// room's remindBall has to equal.
int Unpocketed(const RoomBallModels& rack) {
  return static_cast<int>(std::count_if(rack.begin(), rack.end(), [](const auto& b) { return b && !b->pocketed && b->index != -1; }));
}

// Problems are collected in `errors` instead of thrown. The game process must have ended before
// this opens its database; Spawn sees to that by waiting for it.
Snapshot Read(const fs::path& dataDir) {
  Snapshot s;
  const fs::path file = dataDir / "prefs.sqlite3";
  if (!fs::exists(file)) return s;
  s.exists = true;
  std::unique_ptr<Engine::Preferences> prefs;
  try {
    prefs = Engine::Preferences::Open(file);
  } catch (const std::exception& e) {
    s.errors.push_back(std::string("the database does not open: ") + e.what());
    return s;
  }
  // Open can succeed although the old file was unreadable, because it was moved aside. Without
  // this check the empty replacement would look like a player who lost everything.
  if (!prefs->KeptAside().empty()) {
    s.errors.push_back("the database was unreadable (kept aside as " + prefs->KeptAside().string() + ")");
    return s;
  }
  for (const std::string& key : prefs->Keys()) {
    const std::string text = prefs->GetString(key);
    // The try block is inside the loop, so one bad text is reported and the remaining keys are
    // still read.
    try {
      // The game has already set this text aside as unreadable; throwing reports it like any text
      // that fails here.
      if (key.find(".corrupt-") != std::string::npos) throw std::runtime_error("a stored text was set aside");
      const json j = json::parse(text);
      if (key == kPlayerKey) {
        s.player = PlayerDataModel::FromJson(j);
      } else if (key == kSettingKey) {
        // The result is dropped: the call is there to throw if the text does not read.
        SettingDataModel::FromJson(j);
      } else if (key == kRoomsKey) {
        for (const auto& r : j) {
          RoomModel room = r.get<RoomModel>();
          if (!s.rooms.emplace(room.id, room).second) throw std::runtime_error("room id " + std::to_string(room.id) + " twice");
        }
      } else if (key.rfind(kRackPrefix, 0) == 0) {
        // "GetRoomBall_Key_7" gives 7. A suffix that does not start with a number makes stoi throw
        // and is reported as well.
        const int32_t id = std::stoi(key.substr(std::string(kRackPrefix).size()));
        RoomBallModels rack;
        for (const auto& b : j) rack.push_back(std::make_shared<RoomBallModel>(b.get<RoomBallModel>()));
        // Tested before the rack is stored, so a broken one is missing from `racks` and its room
        // counts as having none.
        if (!IsWholeRack(rack)) throw std::runtime_error("not a whole rack");
        s.racks[id] = rack;
        s.rackTexts[id] = j.dump();
      } else if (key == PendingVisits::PENDING_VISIT_KEY) {
        for (const auto& v : j) s.pending.push_back(PendingVisitModel::FromJson(v));
      }
    } catch (const std::exception& e) {
      s.errors.push_back(key + " does not read: " + e.what());
    }
  }
  return s;
}

/// The room record without what a start or an entry changes on its own (the lock).
json Meaning(const RoomModel& room) {
  json j = room;
  if (room.state == RoomModel::State::Lock) j["state"] = static_cast<int32_t>(RoomModel::State::Unlock);
  return j;
}

// Two to the power of n, halved and rounded up: 0 balls give 1, 3 balls give 8 and so 4, 15 balls
// give 16384. The clamp keeps the shift in range when n is negative.
int32_t Payout(int32_t n) {
  const int32_t score = int32_t{1} << std::clamp(n, 0, 15);
  return (score + 1) / 2;
}

/// Checks `now` against `before` (a state after a start); `afterStart` when `now` is one too.
/// Returns the failures; counts each check made in `checks`. `outcome` says what was found.
std::vector<std::string> Check(const Snapshot& before, const Snapshot& now, bool afterStart, uint64_t& checks,
                               std::string& outcome) {
  // Whatever could not be read is a failure from the start; the checks below work on what did
  // read.
  std::vector<std::string> failures = now.errors;
  ++checks;
  // No database is fine as long as there was none before, as when the first run is killed early.
  if (!now.exists) {
    if (before.exists) failures.push_back("the database is gone");
    outcome = "before";
    return failures;
  }
  // Every room agrees with its own rack.
  for (const auto& [id, room] : now.rooms) {
    ++checks;
    const auto rack = now.racks.find(id);
    if (rack != now.racks.end()) {
      // Checked on the current state alone, so a torn write shows even if the change itself looks
      // plausible.
      if (room.remindBall != Unpocketed(rack->second)) {
        failures.push_back("room " + std::to_string(id) + " says " + std::to_string(room.remindBall) +
                           " balls left, its rack holds " + std::to_string(Unpocketed(rack->second)));
      }
    } else if (room.lastPlayerID != -1 && room.remindBall != 15) {
      failures.push_back("room " + std::to_string(id) + " was played but has no rack");
    }
    // Right after a kill a lock is allowed, since the game may have died inside the room. The next
    // start has to release it.
    if (afterStart && room.state == RoomModel::State::Lock) failures.push_back("room " + std::to_string(id) + " is locked after a start");
  }
  ++checks;
  // A pending visit may likewise survive the kill, but the start has to finish it.
  if (afterStart && !now.pending.empty()) failures.push_back("a visit is still pending after a start");
  for (const auto& [id, room] : before.rooms) {
    if (!now.rooms.count(id)) failures.push_back("room " + std::to_string(id) + " is lost");
  }

  // Which rooms this run changed: record and rack must change together.
  std::vector<int32_t> changed;
  for (const auto& [id, room] : now.rooms) {
    ++checks;
    const auto old = before.rooms.find(id);
    // A room not seen before is compared with the one the game creates, so a room list written for
    // the first time does not count as changed.
    const RoomModel oldRoom = old != before.rooms.end() ? old->second : *RoomModel::CreateOriginalModel(id);
    const auto oldRack = before.rackTexts.find(id);
    const auto newRack = now.rackTexts.find(id);
    // Changed means that a rack appeared or vanished, or that both exist and their texts differ.
    const bool rackChanged = (oldRack == before.rackTexts.end()) != (newRack == now.rackTexts.end()) ||
                             (oldRack != before.rackTexts.end() && newRack != now.rackTexts.end() && oldRack->second != newRack->second);
    const bool recordChanged = Meaning(oldRoom) != Meaning(room);
    if (rackChanged != recordChanged) {
      failures.push_back("room " + std::to_string(id) + ": the " + (rackChanged ? "rack" : "room record") +
                         " changed without the " + (rackChanged ? "room record" : "rack"));
    }
    // Half a change is listed too, so the count of changed rooms further down includes it.
    if (rackChanged || recordChanged) changed.push_back(id);
  }

  const int32_t totalBefore = before.player ? before.player->totalMatchCount : 0;
  const int32_t coinsBefore = before.player ? before.player->coin : 500;
  const int32_t pocketBefore = before.player ? before.player->pocketBallCount : 0;
  const int32_t total = now.player ? now.player->totalMatchCount : 0;
  // A run plays at most one visit, so the count may grow by 0 or 1. The state after the restart is
  // compared with the same `before` as the killed one: a visit paid before the kill and again by
  // the start would give 2.
  const int32_t paid = total - totalBefore;
  ++checks;
  if (paid < 0 || paid > 1) {
    failures.push_back("games played went from " + std::to_string(totalBefore) + " to " + std::to_string(total) +
                       " in one run (a visit paid twice, or a payment lost)");
    outcome = "mix";
    return failures;
  }
  const int32_t n = now.player ? now.player->pocketBallCount - pocketBefore : 0;
  // Without an earlier player there is nothing to compare with, and the difference is taken as 0.
  const int32_t coins = now.player ? now.player->coin - (before.player ? coinsBefore : now.player->coin) : 0;
  // Nothing was paid, so rooms, pending visits, coins and ball counts must all be as they were.
  if (paid == 0) {
    outcome = "before";
    if (!changed.empty()) failures.push_back("room " + std::to_string(changed[0]) + " changed by a visit that was not paid");
    if (!now.pending.empty()) failures.push_back("a visit is pending that was not paid");
    if (before.player && now.player && (coins != 0 || n != 0)) failures.push_back("coins or counts changed without a game");
    return failures;
  }
  // For a visit that pocketed 3 balls the coins must have grown by 4.
  if (coins != Payout(n)) {
    failures.push_back("a visit of " + std::to_string(n) + " balls paid " + std::to_string(coins) + " coins, not " +
                       std::to_string(Payout(n)));
  }
  const int32_t local = now.player ? now.player->id : -1;
  // Paid and nothing pending: the visit is complete, so exactly one room must have changed and
  // must name this player. changed[0] is read in the second branch, where the size is known to be
  // 1.
  if (now.pending.empty()) {
    outcome = "after";
    if (changed.size() != 1) {
      failures.push_back("a paid visit changed " + std::to_string(changed.size()) + " rooms (its rack and room record are missing or doubled)");
    } else if (now.rooms.at(changed[0]).lastPlayerID != local) {
      failures.push_back("room " + std::to_string(changed[0]) + " does not name the paid visitor");
    }
  } else {
    // Paid, with room and rack still waiting in the pending record. The rooms themselves must be
    // untouched, and the record must hold the same balls and coins as the payment.
    outcome = "pending";
    if (now.pending.size() != 1) failures.push_back(std::to_string(now.pending.size()) + " visits pending for one payment");
    if (!changed.empty()) failures.push_back("a pending visit's room changed already");
    const auto& visit = *now.pending.front();
    if (visit.pocketed != n || visit.coins != coins) failures.push_back("the pending visit is not the one paid");
    if (visit.room.lastPlayerID != local || visit.room.remindBall != Unpocketed(visit.rack)) {
      failures.push_back("the pending visit's room and rack disagree");
    }
  }
  return failures;
}

struct Run {
  // Stays -1 when the process did not start or was ended by a signal.
  int exitCode = -1;
  // Set when SIGKILL really ended the process, not merely when it was sent.
  bool killed = false;
  double seconds = 0;
};

Run Spawn(const Options& options, const fs::path& dataDir, const fs::path& script, const fs::path& log,
          std::optional<double> killAfter) {
  std::vector<std::string> argv = {options.binary, "--headless", "--data-dir", dataDir.string(), "--frames", "400000",
                                   "--script", script.string()};
  std::vector<char*> args;
  // By reference, because the pointers must lead into the strings of argv; pointers into loop
  // copies would dangle. The list ends with a null, as posix_spawn requires.
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is opened on the log first and then duplicated to standard error. In the other
  // order the errors would go to the old output.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const auto start = Clock::now();
  const int rc = posix_spawn(&pid, options.binary.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Run run;
  if (rc != 0) return run;
  int status = 0;
  while (true) {
    // WNOHANG returns at once, so the loop can watch the clock as well. With the sleep of 500
    // microseconds a kill comes about half a millisecond late at worst, apart from scheduling.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (killAfter && elapsed >= *killAfter) {
      // The game may finish between the poll and this call. It has not been waited for yet, so its
      // pid still belongs to it, and the status then shows a normal exit and not a kill.
      kill(pid, SIGKILL);
      // Blocks until the process is gone, so nobody still writes to the database when Read opens
      // it.
      waitpid(pid, &status, 0);
      run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct Totals {
  std::mutex mutex;
  // Atomic because the workers read it in their loop condition without the mutex. The other
  // members are changed under the mutex, and main reads them after joining the threads.
  std::atomic<int> kills{0};
  uint64_t checks = 0;
  uint64_t runs = 0;
  uint64_t restarts = 0;
  std::map<std::string, int> outcomes;  ///< after a kill: before / pending / after
  std::map<std::string, int> scenarios;
  std::vector<std::string> failures;
};

void Worker(const Options& options, int index, Totals& totals) {
  // Gives each worker its own sequence: seed 1 yields 1000003 for worker 0 and 1000004 for worker
  // 1. Kill times are also scaled by measured durations, so the same seed does not repeat a run
  // exactly.
  std::mt19937_64 random(options.seed * 1000003u + static_cast<uint64_t>(index));
  const fs::path home = options.workDir / ("worker" + std::to_string(index));
  fs::create_directories(home);
  const std::map<std::string, std::string> scripts = {
      {"login", kLogin}, {"visit", kVisit}, {"result", kResult}, {"start", kStart}};
  for (const auto& [name, text] : scripts) std::ofstream(home / (name + ".jsonl")) << text;
  std::map<std::string, double> duration;  // of an unkilled run, per scenario
  int chain = 0;
  // Starts at the limit, so the first pass through the loop creates the data directory.
  int inChain = options.freshEvery;
  fs::path dataDir;
  Snapshot state;
  // Rounds under way are finished, so the total can pass the target by up to workers - 1: two
  // workers that both read 999 end at 1001. A run that ends before its kill time does not count.
  while (totals.kills.load() < options.kills) {
    if (inChain >= options.freshEvery) {
      if (!dataDir.empty()) fs::remove_all(dataDir);
      dataDir = home / ("data" + std::to_string(chain++));
      fs::remove_all(dataDir);
      state = Snapshot();
      inChain = 0;
    }
    // The visit scripts need a player, so login is repeated until one is stored.
    const bool loggedIn = state.player && state.player->id != -1;
    std::string scenario = "login";
    if (loggedIn) {
      const int pick = static_cast<int>(random() % 100);
      // Out of 100 picks 60 are visits, 25 results and 15 plain starts.
      scenario = pick < 60 ? "visit" : pick < 85 ? "result" : "start";
    }
    // Once unkilled, to know how long the scenario runs on this machine; then killed within that.
    std::optional<double> killAfter;
    if (duration.count(scenario)) {
      // A tenth beyond the measured time, so that kills also reach the very end of a run: 10 s
      // gives a time between 0 and 11 s. Some of these runs finish before they are killed.
      killAfter = std::uniform_real_distribution<double>(0.0, duration[scenario] * 1.1)(random);
    }
    const fs::path log = home / "last.log";
    const Run run = Spawn(options, dataDir, home / (scenario + ".jsonl"), log, killAfter);
    if (!killAfter && run.exitCode == 0) duration[scenario] = run.seconds;
    if (!run.killed && run.exitCode != 0 && !killAfter) {
      std::lock_guard<std::mutex> lock(totals.mutex);
      totals.failures.push_back(scenario + " run failed (exit " + std::to_string(run.exitCode) + ") in " + dataDir.string());
    }
    uint64_t checks = 0;
    std::string killedOutcome;
    // Read before the restart, because the start repairs locks and pending visits and would hide
    // what the kill left.
    const Snapshot killed = Read(dataDir);
    auto failures = Check(state, killed, false, checks, killedOutcome);

    // Not killed, and it writes over the same last.log.
    const Run restart = Spawn(options, dataDir, home / "start.jsonl", log, std::nullopt);
    Snapshot started = Read(dataDir);
    std::string startedOutcome;
    // Compared with the state before the killed run, not with `killed`, so that both runs together
    // may pay once at most.
    auto more = Check(state, started, true, checks, startedOutcome);
    failures.insert(failures.end(), more.begin(), more.end());
    ++checks;
    if (restart.exitCode != 0) failures.push_back("the start after the kill failed (exit " + std::to_string(restart.exitCode) + ")");
    ++checks;
    // Just a pending visit may move on, to "after". A state found as "before" or "after" has to
    // stay so, and "mix" has been reported already.
    if (killedOutcome != "pending" && killedOutcome != startedOutcome && killedOutcome != "mix") {
      failures.push_back("the start turned a state '" + killedOutcome + "' into '" + startedOutcome + "'");
    }

    // Held to the end of the round, so the name of the kept folder and the lines added below
    // belong together.
    std::lock_guard<std::mutex> lock(totals.mutex);
    totals.checks += checks;
    totals.runs += 2;
    ++totals.restarts;
    if (run.killed) {
      totals.kills.fetch_add(1);
      ++totals.outcomes[killedOutcome];
      ++totals.scenarios[scenario];
    }
    if (!failures.empty()) {
      // Numbered by the failures listed so far. The list grows each time, so names do not repeat:
      // after failure0 with three lines comes failure3.
      const fs::path kept = options.workDir / ("failure" + std::to_string(totals.failures.size()));
      fs::copy(dataDir, kept, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      for (const auto& f : failures) {
        totals.failures.push_back(scenario + (run.killed ? " killed" : " run") + " at " +
                                  (killAfter ? std::to_string(*killAfter) : std::string("end")) + " s: " + f +
                                  " (kept in " + kept.string() + ")");
      }
      // Go on from a fresh folder: the damage would repeat in every later check.
      inChain = options.freshEvery;
      continue;
    }
    // The repaired state is the base for the next round, so damage is looked for one round at a
    // time.
    state = started;
    ++inChain;
  }
  if (!dataDir.empty()) fs::remove_all(dataDir);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i on past the value, so the loop does not take it for an option. Without a value the
    // program ends with exit code 2, which keeps wrong usage apart from failed checks.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--kills") options.kills = std::stoi(value());
    else if (a == "--workers") options.workers = std::max(1, std::stoi(value()));
    else if (a == "--seed") options.seed = std::stoull(value());
    else if (a == "--binary") options.binary = value();
    else if (a == "--work-dir") options.workDir = value();
    else if (a == "--fresh-every") options.freshEvery = std::max(1, std::stoi(value()));
    else {
      std::cerr << "usage: kill_harness [--kills N] [--workers W] [--seed S] [--binary PATH] [--work-dir DIR] "
                   "[--fresh-every K]\n";
      return 2;
    }
  }
  const bool ownWorkDir = options.workDir.empty();
  // The process id keeps harnesses running at the same time out of each other's folders.
  if (ownWorkDir) options.workDir = fs::temp_directory_path() / ("cuehall-kill-harness-" + std::to_string(getpid()));
  fs::create_directories(options.workDir);
  // The last argument 0 keeps a value that is already set, so these can be overridden from the
  // shell. They are set before any worker starts a game.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("CUEHALL_LOG", "warn", 0);
  Engine::Log().set_level(spdlog::level::off);  // the harness's own reads say nothing

  const auto start = Clock::now();
  Totals totals;
  std::vector<std::thread> workers;
  // std::thread copies its arguments, and Totals holds a mutex and cannot be copied. Both
  // references stay valid because all workers are joined before main returns.
  for (int w = 0; w < options.workers; ++w) workers.emplace_back(Worker, std::cref(options), w, std::ref(totals));
  for (auto& t : workers) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  std::cout << "kills: " << totals.kills.load() << "  restarts: " << totals.restarts << "  checks: " << totals.checks
            << "  failures: " << totals.failures.size() << "  (" << static_cast<int>(seconds) << " s, "
            << options.workers << " workers)\n";
  std::cout << "killed during:";
  for (const auto& [name, count] : totals.scenarios) std::cout << " " << name << " " << count;
  std::cout << "\nfound after a kill:";
  for (const auto& [name, count] : totals.outcomes) std::cout << " " << name << " " << count;
  std::cout << "\n";
  for (const auto& f : totals.failures) std::cout << "FAIL " << f << "\n";
  // A folder given by the user is left in place, and after a failure so is the temporary one,
  // since it holds the kept data.
  if (totals.failures.empty() && ownWorkDir) fs::remove_all(options.workDir);
  return totals.failures.empty() ? 0 : 1;
}
