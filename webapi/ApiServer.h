#pragma once

#include "webapi/ClientLimits.h"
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

class GuardedServer;

/// The web API over HTTP: every endpoint the game calls, with its envelope
/// {"code", "msg", "data"} and its encodings (README, "Web API"), and the operator's page at "/".
class ApiServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;  ///< 0: any free port (Port() tells which)
    /// Workers; each serves one connection for its whole life, so there are more of them than
    /// the open connections one address may hold.
    int threads = 256;
    size_t maxBodyBytes = 256 * 1024;
    /// Requests one connection serves before it is closed.
    size_t keepAliveMaxCount = 10000;
    /// Requests a second one client may send (a signed-in player, else its remote address), and
    /// how many it may send at once after a pause; 0: no limit.
    double ratePerSecond = 50;
    double burst = 100;
    /// Open connections one remote address may hold (0: no cap); past it a connection is
    /// answered HTTP 429 and closed.
    size_t maxConnectionsPerAddress = 64;
    /// How long an open connection may wait for its next request (its first included); while
    /// connections wait for a worker, a connection that has been served waits no more, and one
    /// that has not waits at most a second.
    double idleSeconds = 5;
    /// How long one request may take from its first byte to the last of its answer.
    double requestSeconds = 20;
    /// How long one read or write of a connection may wait for the other side.
    double ioSeconds = 10;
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
  RateLimiter limiter_;
  std::unique_ptr<GuardedServer> server_;
  std::function<void(const httplib::Request&, httplib::Response&)> dispatch_;
};

/// The hex SHA-256 of `text`.
std::string Sha256Hex(const std::string& text);

}  // namespace WebApi
