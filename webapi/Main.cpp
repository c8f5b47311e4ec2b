// cuehall-server: the web API the game's online server operation talks to.
#include "webapi/ApiServer.h"
#include "webapi/Database.h"
#include "webapi/RoomStore.h"

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

// Startup runs in a fixed order: options, file limit, signal mask, database, tables, port, then
// the thread that waits for a stop signal. Each step that fails ends the process before the next
// one begins. The exit code is 2 for the bad combinations checked here and 1 when the database or
// the port cannot be had.
int main(int argc, char** argv) {
  CLI::App app{"cuehall-server: shared rooms for cuehall players (the game's web API)"};
  std::string dbPath = "cuehall-server.sqlite3";
  std::string postgres;
  WebApi::ApiServer::Options serve;
  WebApi::RoomStore::Options rules;
  std::string level = "info";
  bool version = false;
  app.add_option("--db", dbPath, "SQLite database file (made when missing)")->capture_default_str();
  app.add_option("--postgres", postgres,
                 "PostgreSQL connection (a libpq URI or key=value string) instead of --db; several servers may "
                 "share one database");
  // With port 0 the system picks the port, so the code below asks the server for its number and
  // does not print serve.port.
  app.add_option("--port", serve.port, "TCP port (0: any free port, printed at start)")->capture_default_str();
  app.add_option("--host", serve.host, "address to listen on")->capture_default_str();
  app.add_option("--threads", serve.threads,
                 "worker threads (one per open connection; keep it above --max-connections-per-address)")
      ->capture_default_str()->check(CLI::Range(1, 4096));
  app.add_option("--rate", serve.ratePerSecond,
                 "requests a second one client may send (a signed-in player, else its address); 0: no limit")
      ->capture_default_str()->check(CLI::Range(0.0, 1e9));
  app.add_option("--burst", serve.burst, "requests one client may send at once after a pause")
      ->capture_default_str()->check(CLI::Range(1.0, 1e9));
  app.add_option("--max-connections-per-address", serve.maxConnectionsPerAddress,
                 "open connections one remote address may hold (0: no cap)")
      ->capture_default_str();
  app.add_option("--idle-seconds", serve.idleSeconds, "how long a connection may wait for its next request")
      ->capture_default_str()->check(CLI::Range(0.05, 3600.0));
  app.add_option("--request-seconds", serve.requestSeconds,
                 "how long one request may take, from its first byte to the last of its answer")
      ->capture_default_str()->check(CLI::Range(0.05, 3600.0));
  app.add_option("--io-seconds", serve.ioSeconds, "how long one read or write may wait for the client")
      ->capture_default_str()->check(CLI::Range(0.05, 3600.0));
  app.add_option("--lock-seconds", rules.lockSeconds, "how long a room stays locked for a visitor who does not return")
      ->capture_default_str()->check(CLI::Range(1, 86400));
  app.add_option("--log-level", level, "trace, debug (one line per request), info (one per refusal), warn, error")
      ->capture_default_str();
  app.add_flag("--version", version, "print the version and exit");
  // On a parse error or --help this macro returns from main with the parser's own exit code, so
  // nothing below it runs.
  CLI11_PARSE(app, argc, argv);
  if (version) {
    std::printf("cuehall-server %s\n", CUEHALL_VERSION);
    return 0;
  }
  const auto logLevel = spdlog::level::from_str(level);
  // from_str answers off for a name it does not know, so off counts as a real choice only when the
  // text says so: "loud" gives off and is refused with exit code 2, while "off" passes.
  if (logLevel == spdlog::level::off && level != "off") {
    std::fprintf(stderr, "cuehall-server: unknown log level '%s'\n", level.c_str());
    return 2;
  }
  spdlog::set_level(logLevel);
  // dbPath has a default and is never empty by itself, so only the number of times --db was given
  // tells whether the user asked for it.
  if (!postgres.empty() && app.count("--db")) {
    std::fprintf(stderr, "cuehall-server: give --db or --postgres, not both\n");
    return 2;
  }

  // Every open connection is a file: the soft limit (often 1024) goes up to the hard one.
  rlimit files{};
  // This is best effort: when either call fails the server goes on under the old limit. With a
  // soft limit of 1024 and a hard one of 4096 it ends at 4096.
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }

  // SIGTERM and SIGINT are waited for by one thread; every other thread (the workers) never sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // A new thread inherits the mask of the thread that makes it, so the signals have to be blocked
  // before anything below can start a thread. A worker made earlier could still be hit by SIGTERM,
  // whose default action ends the process at once.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<WebApi::Database> db;
  try {
    // Opening PostgreSQL makes a first connection straight away, so a wrong address ends the
    // process here and not at the first request.
    db = postgres.empty() ? WebApi::OpenSqlite(dbPath) : WebApi::OpenPostgres(postgres);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cuehall-server: %s\n", e.what());
    return 1;
  }
  WebApi::RoomStore store(*db, rules);
  try {
    // The tables are prepared before the port is bound, so no request can arrive while they are
    // still missing.
    store.Migrate();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cuehall-server: cannot prepare the database: %s\n", e.what());
    return 1;
  }
  WebApi::ApiServer server(store, serve);
  if (!server.Bind()) return 1;
  spdlog::info("cuehall-server {} on http://{}:{} ({}; locks expire after {} s)", CUEHALL_VERSION, serve.host,
               server.Port(), db->Kind(), rules.lockSeconds);
  std::printf("listening on port %d\n", server.Port());
  // Output to a pipe is held in a buffer, so without the flush a parent process waiting for the
  // port line might not see it until much later.
  std::fflush(stdout);

  // sigwait takes the blocked signal in an ordinary thread, so logging and Stop run outside a
  // signal handler and its restrictions. The server is captured by reference, which holds because
  // main joins this thread before the server goes out of scope.
  std::thread stopper([&server, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (signal == 0) return;
    spdlog::info("stopping: finishing the requests in flight");
    server.Stop();
  });
  // This call keeps the main thread until the server stops, either through the thread above or by
  // itself.
  server.Run();
  // Run returned on its own (it could not serve): wake the waiting thread.
  pthread_kill(stopper.native_handle(), SIGTERM);
  // A std::thread that is still joinable when destroyed terminates the process, so the join is
  // needed on this path.
  stopper.join();
  // The database goes only after Run has returned and the stop thread has ended, and before the
  // log line that reports it closed.
  db.reset();
  spdlog::info("stopped; the database is closed");
  return 0;
}
