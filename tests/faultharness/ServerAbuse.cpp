// cuehall-server under abuse: from loopback, clients on other loopback addresses (the whole of
// 127/8 reaches `lo`) flood it, send requests a byte a second and hold a thousand idle
// connections, while normal clients on 127.0.0.1 log in, list rooms, lock one, upload its rack
// and hand it back. The same normal load runs first alone, for the p99 it is held to. Checks:
//   - the flood is refused (HTTP 429) past the per-player or per-address rate;
//   - every byte-a-second request is cut at the request time-out, every idle connection at the
//     idle time-out, and an address's connections past its cap are refused at once;
//   - the normal clients get no failure, and their p99 under abuse stays within the bound
//     (`--p99-factor` times the quiet p99, plus `--p99-slack-ms`);
//   - the server ends cleanly (exit 0) on SIGTERM while abusers are still connected.
//
//   server_abuse [--seconds S] [--normal C] [--flood K] [--slow N] [--idle N] [--idle-addresses A]
//
// Prints its figures; exits 0 when every check held, 1 otherwise.

#include "support/FreePort.h"
#include "support/RawHttp.h"
#include "wire/BodyEncoding.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using TestSupport::RawConnection;
using TestSupport::RawRequest;

const BodyEncoding::Base64Blocks kCoder{&EVP_EncodeBlock, &EVP_DecodeBlock};

struct Options {
  double seconds = 10;
  int normal = 8;
  int flood = 4;          ///< connections of the one flooding client
  int slow = 50;          ///< byte-a-second connections
  int idle = 1000;        ///< idle connections
  int idleAddresses = 1;  ///< spread over this many addresses
  double rate = 50, burst = 100;
  int cap = 64;
  double idleSeconds = 3, requestSeconds = 4;
  double p99Factor = 3, p99SlackMs = 30;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// The normal clients: a visit's requests in a loop, paced as a game is.
struct NormalLoad {
  std::mutex mutex;
  std::vector<double> latenciesMs;
  std::atomic<int> failures{0};
  std::atomic<int> requests{0};

  void Run(int port, int clients, double seconds) {
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) threads.emplace_back([&, c] { Client(port, c, seconds); });
    for (auto& t : threads) t.join();
  }

  double P99() {
    std::lock_guard lock(mutex);
    if (latenciesMs.empty()) return 0;
    std::vector<double> sorted = latenciesMs;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() * 99 / 100];
  }

 private:
  void Client(int port, int n, double seconds) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_connection_timeout(2);
    client.set_read_timeout(10);
    std::vector<double> mine;
    auto timed = [&](auto call) {
      const auto t0 = Clock::now();
      httplib::Result r = call();
      mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      ++requests;
      if (!r || r->status != 200) {
        ++failures;
        return std::string();
      }
      return r->body;
    };
    auto decoded = [](const std::string& body) {
      return json::parse(BodyEncoding::DecodeBody(kCoder, body).value_or(""), nullptr, false);
    };
    const std::string secret = "abuse-normal-" + std::to_string(n) + "-" + std::to_string(::getpid()) + "-0123456789";
    const std::string login = timed([&] {
      return client.Post("/user/login", {{"Basic-Info", json{{"secret", secret}}.dump()}},
                         R"({"authType":3,"firstName":"N","lastName":"ormal"})", "application/json");
    });
    const json got = json::parse(login, nullptr, false);
    if (!got.is_object()) return;
    const int32_t id = got["data"].value("userId", 0);
    const httplib::Headers h{{"Basic-Info", json{{"userId", id}, {"secret", secret}}.dump()}};
    json rack = json::array();
    for (int i = 1; i <= 16; ++i) {
      rack.push_back({{"index", i <= 15 ? i : -1}, {"pocketed", false},
                      {"pos", {{"x", 0.1 * (i % 8)}, {"y", 0.28}, {"z", -5.0 + 0.3 * i}}},
                      {"rotate", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}}});
    }
    const std::string rackBody = BodyEncoding::EncodeBody(kCoder, json{{"data", rack}}.dump());
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      const json list = decoded(timed([&] { return client.Get("/play/getRoomList", h); }));
      if (list.is_object() && list["data"].is_object() && !list["data"]["lists"].empty()) {
        const json& rooms = list["data"]["lists"];
        const int32_t roomId = rooms[static_cast<size_t>(n) % rooms.size()]["info"]["id"];
        const std::string lock = json{{"roomInfo", {{{"roomId", roomId}, {"isLock", 1}}}}}.dump();
        const json locked = decoded(timed([&] { return client.Post("/play/getRoomDataByIds", h, lock, "application/json"); }));
        if (locked.is_object() && locked["data"].is_object() && locked["data"]["lists"][0]["info"]["state"] == 1) {
          // The record back as it came: a hand-back, which frees the room.
          const json& room = locked["data"]["lists"][0]["info"];
          const std::string id = std::to_string(roomId);
          timed([&] { return client.Post(("/play/roomBallDataUpload?roomId=" + id).c_str(), h, rackBody, "application/json"); });
          const std::string roomBody = BodyEncoding::EncodeBody(kCoder, json{{"data", room}}.dump());
          timed([&] { return client.Post(("/play/roomDataUpload?roomId=" + id).c_str(), h, roomBody, "application/json"); });
        }
      }
      std::this_thread::sleep_for(100ms);
    }
    std::lock_guard lock(mutex);
    latenciesMs.insert(latenciesMs.end(), mine.begin(), mine.end());
  }
};

struct Server {
  pid_t pid = -1;
  int port = 0;

  bool Start(const Options& o, const fs::path& dir) {
    port = TestSupport::FreeLoopbackPort();
    auto number = [](double v) {
      char text[32];
      std::snprintf(text, sizeof(text), "%g", v);
      return std::string(text);
    };
    std::vector<std::string> args{CUEHALL_SERVER_BINARY,
                                  "--port", std::to_string(port),
                                  "--db", (dir / "abuse.sqlite3").string(),
                                  "--log-level", "warn",
                                  "--rate", number(o.rate),
                                  "--burst", number(o.burst),
                                  "--max-connections-per-address", std::to_string(o.cap),
                                  "--idle-seconds", number(o.idleSeconds),
                                  "--request-seconds", number(o.requestSeconds)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (dir / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    const auto until = Clock::now() + 10s;
    while (Clock::now() < until) {
      RawConnection probe("127.0.0.1", port);
      if (probe.Open() && probe.Send(RawRequest("GET", "/play/getRoomList")) && probe.Read(1s)) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  /// SIGTERM; the exit status, or -1 when it did not end within `within`.
  int Stop(Clock::duration within) {
    ::kill(pid, SIGTERM);
    const auto until = Clock::now() + within;
    int status = 0;
    while (Clock::now() < until) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    pid = -1;
    return -1;
  }
  ~Server() {
    if (pid > 0) Stop(5s);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> double {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "server_abuse: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return std::atof(argv[++i]);
    };
    if (arg == "--seconds") o.seconds = next();
    else if (arg == "--normal") o.normal = static_cast<int>(next());
    else if (arg == "--flood") o.flood = static_cast<int>(next());
    else if (arg == "--slow") o.slow = static_cast<int>(next());
    else if (arg == "--idle") o.idle = static_cast<int>(next());
    else if (arg == "--idle-addresses") o.idleAddresses = std::max(1, static_cast<int>(next()));
    else if (arg == "--p99-factor") o.p99Factor = next();
    else if (arg == "--p99-slack-ms") o.p99SlackMs = next();
    else {
      std::fprintf(stderr,
                   "usage: server_abuse [--seconds S] [--normal C] [--flood K] [--slow N] [--idle N] "
                   "[--idle-addresses A] [--p99-factor F] [--p99-slack-ms MS]\n");
      return 2;
    }
  }
  if (o.seconds < o.requestSeconds + 2.5) {
    // The byte-a-second requests must meet their time-out before the stop.
    std::fprintf(stderr, "server_abuse: --seconds must be at least %.1f\n", o.requestSeconds + 2.5);
    return 2;
  }
  // The idle connections are open files here and in the server (which inherits the limit).
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  const rlim_t wanted = static_cast<rlim_t>(o.idle + o.slow + o.flood + o.normal + 512);
  if (files.rlim_cur < wanted) {
    files.rlim_cur = std::min(files.rlim_max, wanted);
    ::setrlimit(RLIMIT_NOFILE, &files);
  }

  const fs::path dir = fs::temp_directory_path() / ("cuehall-abuse-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::string> failures;
  {
    Server server;
    if (!server.Start(o, dir)) {
      std::fprintf(stderr, "server_abuse: cuehall-server does not start (see %s)\n", (dir / "server.log").c_str());
      return 1;
    }
    NormalLoad quiet;
    quiet.Run(server.port, o.normal, o.seconds);
    const double quietP99 = quiet.P99();

    std::atomic<bool> abusing{true};
    std::atomic<bool> stopping{false};  // from here a cut or an unanswered request is the stop's
    std::vector<std::thread> abusers;
    // The flood: one client (no identity: its address) sending as fast as it is answered.
    std::atomic<long> floodServed{0}, floodRefused{0}, floodOther{0};
    for (int k = 0; k < o.flood; ++k) {
      abusers.emplace_back([&] {
        RawConnection c("127.0.0.2", server.port);
        const std::string request = RawRequest("GET", "/play/getRoomList");
        while (abusing) {
          if (!c.Open() || !c.Send(request)) {
            c = RawConnection("127.0.0.2", server.port);
            continue;
          }
          const auto a = c.Read(2s);
          if (!a) {
            if (!stopping) ++floodOther;
            c = RawConnection("127.0.0.2", server.port);
          } else if (a->status == 200) {
            ++floodServed;
          } else if (a->status == 429) {
            ++floodRefused;
          } else {
            ++floodOther;
          }
        }
      });
    }
    // Byte-a-second clients: each sends a request one byte a second; the server must cut it.
    std::atomic<int> slowCut{0}, slowLate{0};
    std::mutex slowMutex;
    double slowWorst = 0;
    for (int s = 0; s < o.slow; ++s) {
      abusers.emplace_back([&] {
        RawConnection c("127.0.0.3", server.port);
        const std::string request = RawRequest("GET", "/play/getRoomList");
        const auto began = Clock::now();
        for (size_t b = 0; abusing && b < request.size() - 2; ++b) {
          if (!c.Send(request.substr(b, 1)) || c.ClosedWithin(1s)) {
            if (stopping) return;
            const double took = Seconds(Clock::now() - began);
            std::lock_guard lock(slowMutex);
            slowWorst = std::max(slowWorst, took);
            if (took <= o.requestSeconds + 2.0) ++slowCut;
            else ++slowLate;
            return;
          }
        }
      });
    }
    // Idle connections: opened at once, never a byte sent.
    std::vector<RawConnection> idle;
    idle.reserve(static_cast<size_t>(o.idle));
    const auto idleOpened = Clock::now();
    for (int n = 0; n < o.idle; ++n) idle.emplace_back("127.0.0." + std::to_string(4 + n % o.idleAddresses), server.port);
    const long idleOpen = std::count_if(idle.begin(), idle.end(), [](const RawConnection& c) { return c.Open(); });
    // On one address the cap refuses all but 64 at once and those go at the idle time-out. Spread
    // over addresses they may all fit under their caps, and then they wait for workers: while
    // connections wait, a silent one is let go after 1 s, so they pass through the workers (more
    // than 100 of them free) at a hundred a second or better.
    const double idleBound = o.idleSeconds + 3.0 + (o.idleAddresses > 1 ? o.idle / 100.0 : 0.0);
    std::atomic<int> idleRefused{0}, idleClosed{0};
    std::thread idleWatch([&] {
      for (auto& c : idle) {
        if (!c.Open()) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            idleOpened + std::chrono::duration<double>(idleBound) - Clock::now());
        const auto a = c.Read(std::max(left, 1ms));
        if (a && a->status == 429) ++idleRefused;
        if (c.ClosedWithin(std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        idleOpened + std::chrono::duration<double>(idleBound) - Clock::now()),
                                    1ms))) {
          ++idleClosed;
        }
      }
    });

    NormalLoad abused;
    const auto floodBegan = Clock::now();
    abused.Run(server.port, o.normal, o.seconds);
    const double floodSeconds = Seconds(Clock::now() - floodBegan);
    const double abusedP99 = abused.P99();
    idleWatch.join();

    // SIGTERM while the flood and the slow clients are still at it.
    stopping = true;
    const auto stopBegan = Clock::now();
    const int exitStatus = server.Stop(5s);
    const double stopSeconds = Seconds(Clock::now() - stopBegan);
    abusing = false;
    for (auto& t : abusers) t.join();

    const long floodAll = floodServed + floodRefused + floodOther;
    std::printf("quiet:  %d normal clients, %d requests, %d failed, p99 %.2f ms\n", o.normal, quiet.requests.load(),
                quiet.failures.load(), quietP99);
    std::printf("abused: %d normal clients, %d requests, %d failed, p99 %.2f ms (bound %.2f ms)\n", o.normal,
                abused.requests.load(), abused.failures.load(), abusedP99, quietP99 * o.p99Factor + o.p99SlackMs);
    std::printf("flood:  %ld requests in %.1f s (%.0f/s) from 127.0.0.2: %ld served, %ld refused 429, %ld unanswered (closed by the server between requests)\n",
                floodAll, floodSeconds, static_cast<double>(floodAll) / floodSeconds, floodServed.load(),
                floodRefused.load(), floodOther.load());
    std::printf("slow:   %d byte-a-second connections: %d cut within %.1f s, %d later; the longest lived %.1f s\n",
                o.slow, slowCut.load(), o.requestSeconds + 2.0, slowLate.load(), slowWorst);
    std::printf("idle:   %d connections (%ld opened) from %d address(es): %d refused at once, %d closed within %.1f s\n",
                o.idle, idleOpen, o.idleAddresses, idleRefused.load(), idleClosed.load(), idleBound);
    std::printf("stop:   SIGTERM -> exit %d in %.2f s\n", exitStatus, stopSeconds);

    if (quiet.failures > 0 || abused.failures > 0) failures.push_back("a normal client's request failed");
    if (abused.requests == 0 || abusedP99 > quietP99 * o.p99Factor + o.p99SlackMs) {
      failures.push_back("the normal clients' p99 under abuse is past its bound");
    }
    const double allowed = o.rate * floodSeconds + o.burst + o.rate * 2;  // slack for the stop
    if (o.flood > 0 && (floodRefused == 0 || static_cast<double>(floodServed) > allowed)) {
      failures.push_back("the flood was served past its rate");
    }
    if (slowLate > 0 || slowCut < o.slow) failures.push_back("a byte-a-second request outlived the request time-out");
    const long overCap = o.idleAddresses > 1 ? 0 : std::max<long>(0, idleOpen - static_cast<long>(o.cap));
    if (idleRefused < overCap) failures.push_back("an address held more connections than its cap");
    if (idleClosed < idleOpen) failures.push_back("an idle connection outlived the idle time-out");
    if (exitStatus != 0) failures.push_back("the server did not end cleanly on SIGTERM");
  }
  fs::remove_all(dir);
  for (const auto& f : failures) std::fprintf(stderr, "FAILED: %s\n", f.c_str());
  std::printf("%s\n", failures.empty() ? "server_abuse: every check held" : "server_abuse: FAILED");
  return failures.empty() ? 0 : 1;
}
