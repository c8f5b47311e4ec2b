#pragma once

#include "webapi/ClientLimits.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>

namespace WebApi {

/// The HTTP server with bounds on what one connection may hold: the library serves a connection
/// on one worker for its whole keep-alive life and times out each read on its own, so a client
/// sending a byte a second, or a thousand that connect and say nothing, would keep every worker.
/// Here each connection is served by our own loop over the library's request parser:
/// - a remote address holds at most `maxPerAddress` open connections (past it: HTTP 429, closed);
/// - a connection waits at most `idle` for its next request, and less while others wait for a
///   worker;
/// - one request, from its first byte to its answer's last, takes at most `request`;
/// - one read or write waits at most `io`;
/// - a stopping server ends its waiting connections within a fraction of a second.
class GuardedServer : public httplib::Server {
 public:
  struct Limits {
    size_t maxPerAddress = 64;
    std::chrono::milliseconds idle{5000};
    std::chrono::milliseconds request{20000};
    std::chrono::milliseconds io{10000};
    size_t keepAliveMaxCount = 10000;
  };

  explicit GuardedServer(Limits limits);

  /// The worker pool the server runs on (made by the server when it starts to listen).
  void UseWorkers(size_t threads);
  /// Connections waiting for a worker now.
  size_t Waiting() const { return waiting_.load(); }
  ConnectionCounter& Connections() { return connections_; }

 private:
  bool process_and_close_socket(socket_t sock) override;

  Limits limits_;
  ConnectionCounter connections_;
  std::atomic<size_t> waiting_{0};
};

}  // namespace WebApi
