// Throughput and latency of cuehall-server from 64 concurrent local keep-alive connections:
// getRoomList, and a visit's lock - rack upload - room upload (release) cycle; on SQLite, and on
// PostgreSQL (CUEHALL_TEST_POSTGRES, e.g. under scripts/with-postgres.sh) with 1, 2 and 4 server
// processes on one database, the clients spread over them.
#include "tests/support/FreePort.h"
#include "webapi/Database.h"
#include "webapi/RoomStore.h"
#include "wire/BodyEncoding.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 64;
constexpr double kSeconds = 2.0;

/// With CUEHALL_BENCH_SERVER_CORES=N, server process `index` runs on N cores of its own (from core
/// 1 on, core 0 left to the load): each process then stands for a server machine of N cores, and
/// the figures show what more processes add when the servers, not the database, are the limit.
void PinToItsOwnCores(pid_t pid, int index) {
  const char* cores = std::getenv("CUEHALL_BENCH_SERVER_CORES");
  const int each = cores ? std::atoi(cores) : 0;
  if (each <= 0 || pid <= 0) return;
  const int available = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int k = 0; k < each; ++k) CPU_SET(1 + (index * each + k) % std::max(1, available - 1), &set);
  ::sched_setaffinity(pid, sizeof(set), &set);
}

/// `processes` cuehall-server processes on one database, stopped with SIGTERM at the end.
struct Servers {
  std::vector<int> ports;
  std::vector<pid_t> pids;
  std::filesystem::path dir;

  Servers(const std::string& kind, int processes) {
    std::vector<std::string> storage;
    if (kind == "sqlite") {
      dir = std::filesystem::temp_directory_path() / ("cuehall-bench-" + std::to_string(::getpid()));
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      storage = {"--db", (dir / "bench.sqlite3").string()};
    } else {
      const std::string schema = "bench" + std::to_string(::getpid());
      WebApi::OpenPostgres(std::getenv("CUEHALL_TEST_POSTGRES"))->Transact(true, [&](WebApi::Session& s) {
        s.Exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        s.Exec("CREATE SCHEMA " + schema);
      });
      storage = {"--postgres", std::string(std::getenv("CUEHALL_TEST_POSTGRES")) + " options='-csearch_path=" + schema + "'"};
    }
    for (int i = 0; i < processes; ++i) {
      const int port = TestSupport::FreeLoopbackPort();
      // Each client sends as fast as it can: the per-player rate is set past what it reaches, so
      // the limiter runs on every request but refuses none.
      std::vector<std::string> args{CUEHALL_SERVER_BINARY, "--port", std::to_string(port), "--log-level", "warn",
                                    "--threads", "80", "--rate", "1000000000", "--burst", "1000000000"};
      args.insert(args.end(), storage.begin(), storage.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      pid_t pid = -1;
      posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
      PinToItsOwnCores(pid, i);
      pids.push_back(pid);
      ports.push_back(port);
      httplib::Client client("127.0.0.1", port);
      const auto until = Clock::now() + std::chrono::seconds(10);
      while (Clock::now() < until && !client.Get("/status")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the schema is made once
    }
  }
  ~Servers() {
    for (pid_t pid : pids) ::kill(pid, SIGTERM);
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

const BodyEncoding::Base64Blocks kCoder{&EVP_EncodeBlock, &EVP_DecodeBlock};

struct Player {
  std::string header;
  int32_t id = 0;
};

Player Login(httplib::Client& client, int n) {
  const std::string secret = "bench-secret-" + std::to_string(n) + "-0123456789";
  auto r = client.Post("/user/login", {{"Basic-Info", json{{"secret", secret}}.dump()}},
                       R"({"authType":3,"uniqId":"","firstName":"B","lastName":"ench","email":",","profileUrl":""})",
                       "application/json");
  Player p;
  p.id = r ? json::parse(r->body)["data"]["userId"].get<int32_t>() : 0;
  p.header = json{{"userId", p.id}, {"secret", secret}}.dump();
  return p;
}

std::string RackBody() {
  json rack = json::array();
  for (int i = 1; i <= 16; ++i) {
    rack.push_back({{"index", i <= 15 ? i : -1}, {"pocketed", false},
                    {"pos", {{"x", 0.1 * (i % 8)}, {"y", 0.28}, {"z", -5.0 + 0.3 * i}}},
                    {"rotate", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}}});
  }
  return BodyEncoding::EncodeBody(kCoder, json{{"data", rack}}.dump());
}

/// Runs `work` (one operation; false when it failed) from kClients threads for kSeconds; reports
/// operations per second and the p50 / p99 latency of one operation.
template <class Work>
void Measure(benchmark::State& state, const Servers& servers, Work work) {
  std::vector<std::vector<double>> latencies(kClients);
  std::atomic<int> failures{0};
  std::barrier prepared(kClients);
  std::barrier start(kClients + 1);
  Clock::time_point began, ended;
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", servers.ports[static_cast<size_t>(c) % servers.ports.size()]);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      auto mine = work.Prepare(client, c);
      prepared.arrive_and_wait();
      work.Ready(client, mine);
      start.arrive_and_wait();
      const auto until = Clock::now() + std::chrono::duration<double>(kSeconds);
      while (Clock::now() < until) {
        const auto t0 = Clock::now();
        if (!work.Run(client, mine)) ++failures;
        latencies[static_cast<size_t>(c)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    });
  }
  start.arrive_and_wait();
  began = Clock::now();
  for (auto& t : threads) t.join();
  ended = Clock::now();
  std::vector<double> all;
  for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  const double seconds = std::chrono::duration<double>(ended - began).count();
  for (auto _ : state) state.SetIterationTime(seconds);
  state.counters["per_second"] = static_cast<double>(all.size()) / seconds;
  state.counters["p50_ms"] = all.empty() ? 0 : all[all.size() / 2];
  state.counters["p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100];
  state.counters["failed"] = failures.load();
}

struct RoomListWork {
  struct Prepared {
    Player player;
  };
  Prepared Prepare(httplib::Client& client, int c) { return {Login(client, c)}; }
  void Ready(httplib::Client&, const Prepared&) {}
  bool Run(httplib::Client& client, const Prepared& p) {
    auto r = client.Get("/play/getRoomList", {{"Basic-Info", p.player.header}});
    return r && r->status == 200;
  }
};

struct CycleWork {
  struct Prepared {
    Player player;
    int32_t room = 0;
    std::string lockBody, rack, roomBody;
  };
  Prepared Prepare(httplib::Client& client, int c) {
    Prepared p;
    p.player = Login(client, c);
    // A room of its own: the cycle measures the writes, not a fight over one lock.
    for (;;) {
      auto r = client.Get("/play/getRoomList", {{"Basic-Info", p.player.header}});
      const json list = json::parse(BodyEncoding::DecodeBody(kCoder, r->body).value_or("{}"))["data"]["lists"];
      const int32_t id = list[0]["info"]["id"];
      const std::string body = json{{"roomInfo", {{{"roomId", id}, {"isLock", 1}}}}}.dump();
      auto lock = client.Post("/play/getRoomDataByIds", {{"Basic-Info", p.player.header}}, body, "application/json");
      const json got = json::parse(BodyEncoding::DecodeBody(kCoder, lock->body).value_or("{}"));
      if (got["data"]["lists"][0]["info"]["state"] == 1) {
        p.room = id;
        p.lockBody = body;
        json room = got["data"]["lists"][0]["info"];
        room["lastPlayerID"] = p.player.id;
        room["state"] = 1;
        p.roomBody = BodyEncoding::EncodeBody(kCoder, json{{"data", room}}.dump());
        break;
      }
    }
    p.rack = RackBody();
    return p;
  }
  /// Once every client holds a room of its own: free it for the first cycle.
  void Ready(httplib::Client& client, const Prepared& p) {
    client.Post(("/play/roomDataUpload?roomId=" + std::to_string(p.room)).c_str(), {{"Basic-Info", p.player.header}},
                p.roomBody, "application/json");
  }
  bool Run(httplib::Client& client, const Prepared& p) {
    const httplib::Headers h{{"Basic-Info", p.player.header}};
    auto ok = [](const httplib::Result& r, bool encoded) {
      if (!r || r->status != 200) return false;
      const std::string text = encoded ? BodyEncoding::DecodeBody(kCoder, r->body).value_or("") : r->body;
      const json j = json::parse(text, nullptr, false);
      const bool good = j.is_object() && j.value("code", -1) == 0;
      return good;
    };
    const std::string id = std::to_string(p.room);
    return ok(client.Post("/play/getRoomDataByIds", h, p.lockBody, "application/json"), true) &&
           ok(client.Post(("/play/roomBallDataUpload?roomId=" + id).c_str(), h, p.rack, "application/json"), false) &&
           ok(client.Post(("/play/roomDataUpload?roomId=" + id).c_str(), h, p.roomBody, "application/json"), false);
  }
};

void Run(benchmark::State& state, const std::string& kind, int processes, bool cycle) {
  if (kind == "postgres" && !std::getenv("CUEHALL_TEST_POSTGRES")) {
    state.SkipWithError("CUEHALL_TEST_POSTGRES is not set (run under scripts/with-postgres.sh)");
    for (auto _ : state) {
    }
    return;
  }
  Servers servers(kind, processes);
  if (cycle) {
    Measure(state, servers, CycleWork{});
  } else {
    Measure(state, servers, RoomListWork{});
  }
}

void BM_GetRoomList_Sqlite(benchmark::State& s) { Run(s, "sqlite", 1, false); }
void BM_Cycle_Sqlite(benchmark::State& s) { Run(s, "sqlite", 1, true); }
void BM_GetRoomList_Postgres(benchmark::State& s) { Run(s, "postgres", static_cast<int>(s.range(0)), false); }
void BM_Cycle_Postgres(benchmark::State& s) { Run(s, "postgres", static_cast<int>(s.range(0)), true); }

BENCHMARK(BM_GetRoomList_Sqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Cycle_Sqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GetRoomList_Postgres)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Cycle_Postgres)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
