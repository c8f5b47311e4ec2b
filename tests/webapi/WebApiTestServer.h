#pragma once

#include "webapi/ApiServer.h"
#include "webapi/Database.h"
#include "webapi/RoomStore.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace WebApiTest {

/// The PostgreSQL the tests may use (CUEHALL_TEST_POSTGRES, a libpq connection string); empty:
/// the PostgreSQL cases are skipped.
inline std::string PostgresUrl() {
  const char* url = std::getenv("CUEHALL_TEST_POSTGRES");
  return url ? url : "";
}

/// A real cuehall-server on a free loopback port, on a fresh database of the given kind, with
/// a clock the test moves.
class TestServer {
 public:
  /// `keepAliveMaxCount` 1 lets the server stop at once while a client keeps idle connections.
  /// `tune` changes the server's options last.
  explicit TestServer(const std::string& kind, size_t keepAliveMaxCount = 100,
                      const std::function<void(WebApi::ApiServer::Options&)>& tune = {}) {
    if (kind == "postgres") {
      // A schema of its own: test processes run side by side on one database.
      const std::string schema = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter_++);
      WebApi::OpenPostgres(PostgresUrl())->Transact(true, [&](WebApi::Session& s) {
        s.Exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        s.Exec("CREATE SCHEMA " + schema);
      });
      db_ = WebApi::OpenPostgres(PostgresUrl() + " options='-csearch_path=" + schema + "'");
    } else {
      dir_ = std::filesystem::temp_directory_path() /
             ("cuehall-webapi-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
      db_ = WebApi::OpenSqlite((dir_ / "db.sqlite3").string());
    }
    WebApi::RoomStore::Options rules;
    rules.lockSeconds = 600;
    rules.clock = [this] { return now.load(); };
    store_ = std::make_unique<WebApi::RoomStore>(*db_, rules);
    store_->Migrate();
    WebApi::ApiServer::Options options;
    options.port = 0;
    options.threads = 128;
    options.maxBodyBytes = 64 * 1024;
    options.keepAliveMaxCount = keepAliveMaxCount;
    // Many clients of one address at full speed: the per-client limits have tests of their own.
    options.ratePerSecond = 0;
    options.maxConnectionsPerAddress = 0;
    if (tune) tune(options);
    server_ = std::make_unique<WebApi::ApiServer>(*store_, options);
    if (!server_->Bind()) throw std::runtime_error("cannot bind");
    thread_ = std::thread([this] { server_->Run(); });
    while (!server_->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestServer() {
    server_->Stop();
    thread_.join();
    server_.reset();
    store_.reset();
    db_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  int Port() const { return server_->Port(); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()); }

  std::atomic<int64_t> now{1'800'000'000};

 private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
  std::unique_ptr<WebApi::Database> db_;
  std::unique_ptr<WebApi::RoomStore> store_;
  std::unique_ptr<WebApi::ApiServer> server_;
  std::thread thread_;
};

}  // namespace WebApiTest
