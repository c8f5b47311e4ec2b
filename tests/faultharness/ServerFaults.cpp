// cuehall-server under faults: local clients (loopback only, bounded in number and time) log in,
// list rooms, lock them, upload visits and hand rooms back while server processes are killed with
// SIGKILL and restarted, and (PostgreSQL) the database drops every connection once. Afterwards the
// database itself is read and checked:
//   - every upload that got a success answer is stored (a visit's id is in the visits table; a
//     room's record is its last acknowledged upload, or one sent after it);
//   - no room is locked past the lock time-out;
//   - never two locks on one room (no client got a lock while another still relied on its own);
//   - every request ended in an answer, an error or a time-out within a bound (no hangs).
//
//   server_faults --postgres URL [--seconds S] [--clients C] [--kill-every MS]
//   server_faults --sqlite [--kills N] [--clients C]
//
// Prints its figures; exits 0 when every check held, 1 otherwise.

#include "webapi/Database.h"
#include "wire/BodyEncoding.h"
#include "wire/RoomBallModel.h"
#include "wire/RoomModel.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

const BodyEncoding::Base64Blocks kCoder{&EVP_EncodeBlock, &EVP_DecodeBlock};

struct Options {
  std::string postgres;  ///< empty: SQLite
  std::string serverBinary = CUEHALL_SERVER_BINARY;
  double seconds = 60;   ///< PostgreSQL: how long the load runs
  int kills = 200;       ///< SQLite: how many times the server is killed
  int clients = 16;
  int killEveryMs = 3000;  ///< PostgreSQL: the mean time between kills
  int lockSeconds = 4;
  uint64_t seed = 1;
};

/// A free loopback port below the range the system hands out to outgoing connections: while a
/// server is down, a client connecting to a port in that range can be given that very port as
/// its own end (a TCP self-connect), and the server could not listen there again.
int FixedPort() {
  static std::mt19937 random(static_cast<unsigned>(::getpid()));
  for (;;) {
    const int port = 20000 + static_cast<int>(random() % 12000);
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(s);
    if (free) return port;
  }
}

/// One cuehall-server process on a fixed loopback port, killed and started again at will.
class ServerProcess {
 public:
  ServerProcess(std::string binary, std::vector<std::string> storage, int lockSeconds, fs::path log)
      : binary_(std::move(binary)),
        storage_(std::move(storage)),
        lockSeconds_(lockSeconds),
        port_(FixedPort()),
        log_(std::move(log)) {}
  ~ServerProcess() { Kill(); }

  /// Starts it and waits until it answers (false after 10 s).
  bool Start() {
    std::vector<std::string> args{binary_, "--port", std::to_string(port_), "--threads", "48", "--lock-seconds",
                                  std::to_string(lockSeconds_), "--log-level", "warn"};
    args.insert(args.end(), storage_.begin(), storage_.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    pid_ = pid;
    httplib::Client probe("127.0.0.1", port_);
    probe.set_connection_timeout(0, 200000);
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < until) {
      if (probe.Get("/status")) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void Kill(int signal = SIGKILL) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  int Port() const { return port_; }

 private:
  std::string binary_;
  std::vector<std::string> storage_;
  int lockSeconds_;
  int port_;
  fs::path log_;
  pid_t pid_ = -1;
};

/// What the clients did, for the checks.
struct Upload {
  int32_t roomId = 0;
  int64_t marker = 0;        ///< the record's overTime: unique per upload
  std::string visitId;       ///< empty for a hand-back (roomDataUpload)
  Clock::time_point sent;
  bool acknowledged = false;
  bool applied = false;      ///< visits: the answer said the server stored it
};

struct LockHeld {
  int32_t roomId = 0;
  int client = 0;
  Clock::time_point from, until;  ///< while the client relied on it
};

struct Figures {
  std::atomic<uint64_t> requests{0}, answered{0}, refused{0}, failed{0}, timedOut{0};
  std::atomic<int64_t> longestMs{0};
};

class Load {
 public:
  Load(const Options& options, std::vector<int> ports) : options_(options), ports_(std::move(ports)) {}

  void Run(int client, std::atomic<bool>& stop) {
    std::mt19937_64 random(options_.seed * 1000 + static_cast<uint64_t>(client));
    const std::string secret = "faults-secret-" + std::to_string(options_.seed) + "-" + std::to_string(client) + "-x";
    int32_t id = -1;
    int64_t sequence = 0;
    while (!stop) {
      const int port = ports_[random() % ports_.size()];
      httplib::Client http("127.0.0.1", port);
      http.set_connection_timeout(1, 0);
      http.set_read_timeout(5, 0);
      http.set_write_timeout(5, 0);
      const auto header = [&] {
        return httplib::Headers{{"Basic-Info", json{{"appId", "faults"}, {"platform", "test"}, {"version", "1"},
                                                    {"userId", id}, {"secret", secret}}.dump()}};
      };
      if (id <= 0) {
        const auto r = Call(http, "POST", "/user/login", header(), json{{"authType", 1}}.dump(), false);
        if (r && r->contains("data") && (*r)["data"].contains("userId")) id = (*r)["data"]["userId"].get<int32_t>();
        continue;
      }
      const auto list = Call(http, "GET", "/play/getRoomList", header(), "", true);
      if (!list) continue;
      std::vector<RoomModel> offered;
      try {
        for (const auto& entry : list->at("data").at("lists")) offered.push_back(entry.at("info").get<RoomModel>());
      } catch (const std::exception&) {
        Fail("a room list that does not read: " + list->dump());
        continue;
      }
      std::vector<RoomModel> mayEnter;
      for (const auto& r : offered) {
        if (r.lastPlayerID != id) mayEnter.push_back(r);
      }
      if (mayEnter.empty()) {
        Fail("the room list offers no room the caller may enter");
        continue;
      }
      const RoomModel pick = mayEnter[random() % std::min<size_t>(mayEnter.size(), 4)];
      const auto asked = Clock::now();
      const auto locked = Call(http, "POST", "/play/getRoomDataByIds", header(),
                               json{{"roomInfo", {{{"roomId", pick.id}, {"isLock", 1}}}}}.dump(), true);
      const auto got = Clock::now();
      if (!locked || !locked->at("data").is_object()) continue;
      RoomModel room;
      try {
        room = locked->at("data").at("lists").at(0).at("info").get<RoomModel>();
      } catch (const std::exception&) {
        continue;
      }
      if (room.state != RoomModel::State::Unlock) continue;  // somebody else's
      const auto expires = asked + std::chrono::seconds(options_.lockSeconds);
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
      const int choice = static_cast<int>(random() % 10);
      if (choice == 0) {
        Hold(pick.id, client, got, expires);  // walks away: the lock must expire on its own
        continue;
      }
      Upload upload;
      upload.roomId = pick.id;
      upload.marker = (int64_t{client + 1} << 32) | ++sequence;
      room.overTime = upload.marker;
      room.lastPlayerID = id;
      room.state = RoomModel::State::Unlock;
      nlohmann::ordered_json roomJson = room;
      std::string path, body;
      if (choice <= 7) {
        upload.visitId = "v" + std::to_string(upload.marker);
        RoomBallModels rack = RackRecords();
        rack[static_cast<size_t>(random() % 15)]->pocketed = true;
        room.remindBall = 14;
        roomJson = room;
        nlohmann::ordered_json rackJson = nlohmann::ordered_json::array();
        for (const auto& b : rack) rackJson.push_back(*b);
        path = "/play/visitUpload";
        body = nlohmann::ordered_json{{"data",
                                       {{"id", upload.visitId}, {"playerId", id}, {"roomId", pick.id},
                                        {"room", roomJson}, {"rack", rackJson}}}}.dump();
      } else {
        path = "/play/roomDataUpload?roomId=" + std::to_string(pick.id);
        body = nlohmann::ordered_json{{"data", roomJson}}.dump();
      }
      upload.sent = Clock::now();
      Hold(pick.id, client, got, std::min(upload.sent, expires));
      const auto answer = Call(http, "POST", path, header(), BodyEncoding::EncodeBody(kCoder, body), false, true);
      if (answer) {
        upload.acknowledged = true;
        if (!upload.visitId.empty()) {
          const auto& data = answer->at("data");
          upload.applied = data.is_object() && data.value("applied", false);
          if (!data.is_object() || data.value("id", "") != upload.visitId) Fail("a visit acknowledged under another id");
        }
      }
      std::lock_guard lock(mutex_);
      uploads_.push_back(upload);
    }
  }

  void Fail(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (failures_.size() < 50) failures_.push_back(text);
    ++failureCount_;
  }

  std::vector<Upload> uploads_;
  std::vector<LockHeld> locks_;
  std::vector<std::string> failures_;
  size_t failureCount_ = 0;
  Figures figures;
  std::mutex mutex_;

 private:
  void Hold(int32_t roomId, int client, Clock::time_point from, Clock::time_point until) {
    std::lock_guard lock(mutex_);
    locks_.push_back({roomId, client, from, until});
  }

  /// One request; the envelope when it was answered with code 0, else none (counted).
  std::optional<json> Call(httplib::Client& http, const std::string& method, const std::string& path,
                           const httplib::Headers& headers, const std::string& body, bool encodedAnswer,
                           bool encodedBody = false) {
    ++figures.requests;
    const auto start = Clock::now();
    httplib::Result r = method == "GET" ? http.Get(path.c_str(), headers)
                                        : http.Post(path.c_str(), headers, body, encodedBody ? "text/plain" : "application/json");
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    int64_t longest = figures.longestMs.load();
    while (ms > longest && !figures.longestMs.compare_exchange_weak(longest, ms)) {
    }
    if (!r) {
      (r.error() == httplib::Error::Read || r.error() == httplib::Error::Write ? figures.timedOut : figures.failed)++;
      // A server that is down is tried again a little later, as a device would.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return std::nullopt;
    }
    ++figures.answered;
    std::string text = r->body;
    if (encodedAnswer && r->status < 400) {
      const auto decoded = BodyEncoding::DecodeBody(kCoder, text);
      if (!decoded) {
        Fail(path + ": an answer that does not decode");
        return std::nullopt;
      }
      text = *decoded;
    }
    json envelope = json::parse(text, nullptr, false);
    if (!envelope.is_object()) {
      Fail(path + ": an answer that is not an envelope");
      return std::nullopt;
    }
    if (envelope.value("code", 0) != 0) {
      ++figures.refused;
      return std::nullopt;
    }
    return envelope;
  }

  const Options& options_;
  std::vector<int> ports_;
};

/// Reads the stored state and checks it against what the clients were told.
size_t Check(WebApi::Database& db, Load& load, int lockSeconds, std::vector<std::string>& failures) {
  size_t checks = 0;
  std::set<std::string> storedVisits;
  std::map<int32_t, std::pair<RoomModel, int64_t>> rooms;  // id -> record, raw state
  std::map<int32_t, int64_t> lockUntil;
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  db.Transact(false, [&](WebApi::Session& s) {
    for (const auto& row : s.Exec("SELECT id FROM visits")) storedVisits.insert(row[0].value_or(""));
    for (const auto& row : s.Exec("SELECT id, record, state, lock_until FROM rooms")) {
      const int32_t id = std::stoi(*row[0]);
      rooms[id] = {json::parse(*row[1]).get<RoomModel>(), std::stoll(*row[2])};
      lockUntil[id] = std::stoll(*row[3]);
    }
  });
  // Acknowledged and applied visits are stored.
  std::map<int32_t, std::vector<const Upload*>> byRoom;
  for (const Upload& u : load.uploads_) {
    byRoom[u.roomId].push_back(&u);
    if (!u.applied) continue;
    ++checks;
    if (!storedVisits.count(u.visitId)) failures.push_back("visit " + u.visitId + " was acknowledged but is not stored");
  }
  // A room's record is its last acknowledged upload, or one sent after it.
  for (auto& [roomId, list] : byRoom) {
    std::sort(list.begin(), list.end(), [](const Upload* a, const Upload* b) { return a->sent < b->sent; });
    const Upload* lastAcked = nullptr;
    for (const Upload* u : list) {
      if (u->acknowledged && (u->visitId.empty() || u->applied)) lastAcked = u;
    }
    if (!lastAcked) continue;
    ++checks;
    const auto found = rooms.find(roomId);
    if (found == rooms.end()) {
      failures.push_back("room " + std::to_string(roomId) + " is gone");
      continue;
    }
    const int64_t stored = found->second.first.overTime;
    bool fine = stored == lastAcked->marker;
    for (const Upload* u : list) fine = fine || (u->sent > lastAcked->sent && u->marker == stored);
    if (!fine) {
      failures.push_back("room " + std::to_string(roomId) + " holds upload " + std::to_string(stored) +
                         ", not its last acknowledged one " + std::to_string(lastAcked->marker));
    }
  }
  // No lock outlives its time-out (the load stopped more than a time-out ago).
  for (const auto& [id, room] : rooms) {
    ++checks;
    if (room.second == 2 && lockUntil[id] >= now) {
      failures.push_back("room " + std::to_string(id) + " is still locked " + std::to_string(lockSeconds) +
                         " s after the last client");
    }
  }
  // Never two holders at once.
  std::map<int32_t, std::vector<const LockHeld*>> locks;
  for (const LockHeld& l : load.locks_) locks[l.roomId].push_back(&l);
  for (auto& [roomId, list] : locks) {
    std::sort(list.begin(), list.end(), [](const LockHeld* a, const LockHeld* b) { return a->from < b->from; });
    for (size_t i = 1; i < list.size(); ++i) {
      ++checks;
      for (size_t j = 0; j < i; ++j) {
        if (list[j]->client != list[i]->client && list[i]->from < list[j]->until) {
          failures.push_back("room " + std::to_string(roomId) + " was locked by clients " +
                             std::to_string(list[j]->client) + " and " + std::to_string(list[i]->client) + " at once");
          break;
        }
      }
    }
  }
  return checks;
}

int Usage() {
  std::fprintf(stderr,
               "usage: server_faults --postgres URL [--seconds S] [--clients C] [--kill-every MS] [--seed N]\n"
               "       server_faults --sqlite [--kills N] [--clients C] [--seed N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool sqlite = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--postgres") options.postgres = next();
    else if (arg == "--sqlite") sqlite = true;
    else if (arg == "--seconds") options.seconds = std::atof(next().c_str());
    else if (arg == "--kills") options.kills = std::atoi(next().c_str());
    else if (arg == "--clients") options.clients = std::atoi(next().c_str());
    else if (arg == "--kill-every") options.killEveryMs = std::atoi(next().c_str());
    else if (arg == "--seed") options.seed = std::strtoull(next().c_str(), nullptr, 10);
    else if (arg == "--server") options.serverBinary = next();
    else return Usage();
  }
  if (sqlite == !options.postgres.empty()) return Usage();
  if (options.clients < 1 || options.clients > 256) return Usage();
  ::signal(SIGPIPE, SIG_IGN);

  const fs::path work = fs::temp_directory_path() / ("cuehall-faults-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const fs::path log = work / "servers.log";
  std::vector<std::string> storage;
  std::unique_ptr<WebApi::Database> db;
  std::string schema;
  if (sqlite) {
    storage = {"--db", (work / "rooms.sqlite3").string()};
  } else {
    // A schema of its own, so that the run leaves the database as it found it.
    schema = "faults" + std::to_string(::getpid());
    WebApi::OpenPostgres(options.postgres)->Transact(true, [&](WebApi::Session& s) {
      s.Exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
      s.Exec("CREATE SCHEMA " + schema);
    });
    storage = {"--postgres", options.postgres + " options='-csearch_path=" + schema + "'"};
  }

  std::vector<std::unique_ptr<ServerProcess>> servers;
  const int serverCount = sqlite ? 1 : 2;
  for (int i = 0; i < serverCount; ++i) {
    servers.push_back(std::make_unique<ServerProcess>(options.serverBinary, storage, options.lockSeconds, log));
    if (!servers.back()->Start()) {
      std::fprintf(stderr, "server_faults: cuehall-server does not start (see %s)\n", log.c_str());
      return 1;
    }
  }
  std::vector<int> ports;
  for (const auto& s : servers) ports.push_back(s->Port());

  Load load(options, ports);
  std::atomic<bool> stop{false};
  std::vector<std::thread> clients;
  const auto started = Clock::now();
  for (int c = 0; c < options.clients; ++c) clients.emplace_back([&, c] { load.Run(c, stop); });

  std::mt19937_64 random(options.seed);
  int kills = 0, restartFailures = 0;
  int64_t cut = -1;
  if (sqlite) {
    // Killed at a random moment of the uploads, started again on the same file.
    for (; kills < options.kills; ++kills) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 300));
      servers[0]->Kill();
      if (!servers[0]->Start()) ++restartFailures;
    }
  } else {
    const auto until = started + std::chrono::milliseconds(static_cast<int64_t>(options.seconds * 1000));
    bool cutDone = false;
    while (Clock::now() < until) {
      const auto wait = std::chrono::milliseconds(options.killEveryMs / 2 + random() % options.killEveryMs);
      std::this_thread::sleep_for(wait);
      if (!cutDone && Clock::now() > started + (until - started) * 2 / 5) {
        // Every connection of the servers to the database is dropped at once.
        cutDone = true;
        WebApi::OpenPostgres(options.postgres)->Transact(true, [&](WebApi::Session& s) {
          const auto rows = s.Exec("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                   "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                   "AND backend_type = 'client backend'");
          cut = rows.empty() ? 0 : std::stoll(rows[0][0].value_or("0"));
        });
        continue;
      }
      auto& victim = servers[random() % servers.size()];
      victim->Kill();
      ++kills;
      std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 500));
      if (!victim->Start()) ++restartFailures;
    }
  }
  stop = true;
  const auto stopping = Clock::now();
  for (auto& t : clients) t.join();
  const double stopSeconds = std::chrono::duration<double>(Clock::now() - stopping).count();
  const double loadSeconds = std::chrono::duration<double>(stopping - started).count();
  for (auto& s : servers) s->Kill(SIGTERM);

  // Every lock taken has had its time to expire.
  std::this_thread::sleep_for(std::chrono::seconds(options.lockSeconds + 1));
  db = sqlite ? WebApi::OpenSqlite((work / "rooms.sqlite3").string())
              : WebApi::OpenPostgres(options.postgres + " options='-csearch_path=" + schema + "'");
  std::vector<std::string> failures = load.failures_;
  size_t failureCount = load.failureCount_;
  const size_t before = failures.size();
  const size_t checks = Check(*db, load, options.lockSeconds, failures);
  failureCount += failures.size() - before;
  if (restartFailures) failures.push_back(std::to_string(restartFailures) + " restarts failed"), ++failureCount;
  // A request ends within its time-outs (1 s to connect, 5 s to read), and the clients stop soon after.
  if (load.figures.longestMs > 7000) {
    failures.push_back("a request took " + std::to_string(load.figures.longestMs.load()) + " ms"), ++failureCount;
  }
  if (stopSeconds > 10) failures.push_back("the clients took " + std::to_string(stopSeconds) + " s to stop"), ++failureCount;

  size_t acked = 0, applied = 0;
  for (const Upload& u : load.uploads_) {
    acked += u.acknowledged;
    applied += u.applied;
  }
  std::printf("server_faults (%s): %.0f s of load, %d clients, %d kills, %s; %llu requests: %llu answered "
              "(%llu refused), %llu not connected, %llu cut off or timed out, longest %lld ms; %zu uploads, %zu acknowledged (%zu visits "
              "applied), %zu locks; %zu checks, %zu failures\n",
              sqlite ? "sqlite" : "postgres", loadSeconds, options.clients, kills,
              sqlite ? "no database cut" : ("database cut once: " + std::to_string(cut) + " connections dropped").c_str(),
              static_cast<unsigned long long>(load.figures.requests.load()),
              static_cast<unsigned long long>(load.figures.answered.load()),
              static_cast<unsigned long long>(load.figures.refused.load()),
              static_cast<unsigned long long>(load.figures.failed.load()),
              static_cast<unsigned long long>(load.figures.timedOut.load()),
              static_cast<long long>(load.figures.longestMs.load()), load.uploads_.size(), acked, applied,
              load.locks_.size(), checks, failureCount);
  for (const auto& f : failures) std::printf("  FAILED: %s\n", f.c_str());
  if (!sqlite) {
    db.reset();
    WebApi::OpenPostgres(options.postgres)->Transact(true, [&](WebApi::Session& s) {
      s.Exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    });
  }
  if (failureCount == 0) {
    fs::remove_all(work);
    return 0;
  }
  std::printf("  servers' log and database kept in %s\n", work.c_str());
  return 1;
}
