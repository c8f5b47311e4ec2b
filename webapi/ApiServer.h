#pragma once

#include "webapi/RoomStore.h"

#include <cstddef>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace WebApi {

/// The web API over HTTP: every endpoint the game calls, with its envelope
/// {"code", "msg", "data"} and its encodings (README, "Web API"), and the operator's page at "/".
class ApiServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;  ///< 0: any free port (Port() tells which)
    int threads = 96; ///< one per keep-alive connection
    size_t maxBodyBytes = 256 * 1024;
    /// Requests one connection serves before it is closed.
    size_t keepAliveMaxCount = 10000;
  };

  ApiServer(RoomStore& store, Options options);
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  /// Binds the address; false (logged) when it cannot.
  bool Bind();
  int Port() const { return port_; }
  /// Serves until Stop; requests in flight are finished before it returns.
  void Run();
  /// From any thread.
  void Stop();
  bool IsRunning() const;

 private:
  RoomStore& store_;
  Options options_;
  int port_ = 0;
  std::unique_ptr<httplib::Server> server_;
};

/// The hex SHA-256 of `text`.
std::string Sha256Hex(const std::string& text);

}  // namespace WebApi
