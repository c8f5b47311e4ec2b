#pragma once

#include "webapi/RoomStore.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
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

  /// Answers one request as the endpoints do, without a connection (after Bind): for the
  /// harnesses that feed the server's readers bodies and headers straight from memory.
  void Dispatch(const httplib::Request& req, httplib::Response& res) const;

 private:
  RoomStore& store_;
  Options options_;
  int port_ = 0;
  std::unique_ptr<httplib::Server> server_;
  std::function<void(const httplib::Request&, httplib::Response&)> dispatch_;
};

/// The hex SHA-256 of `text`.
std::string Sha256Hex(const std::string& text);

}  // namespace WebApi
