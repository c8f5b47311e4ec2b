#pragma once

#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace Engine {

class Object;

/// Runs web requests without blocking: every transfer advances a little on each Poll, which the
/// runtime calls at the start of every frame when the client is one of its systems (Get()).
/// Completion callbacks run on the main thread from Poll, never from Send, so a caller may set
/// up whatever the callback needs after sending.
class WebClient final : public System {
 public:
  struct Options {
    /// Open connections to one host. Keep it at or below what the server serves at once:
    /// idle keep-alive connections hold on to a thread-per-connection server's workers.
    long maxHostConnections = 4;
    long maxTotalConnections = 16;
  };
  using Callback = std::function<void(WebRequest&)>;

  WebClient();
  explicit WebClient(Options options);
  /// Transfers still running are dropped: their requests end cancelled, without callbacks;
  /// those marked finishAtExit are first given a few seconds to complete.
  ~WebClient() override;
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  /// The current runtime's client, added to it on first use.
  static WebClient& Get();
  /// The current runtime's client, or nullptr.
  static WebClient* Find();

  /// Starts `request` (its response is reset). `onDone` runs from a later Poll once it has
  /// finished or failed; a cancelled request calls nothing. With an `owner`, the transfer is
  /// dropped (cancelled, no callback) as soon as the owner is destroyed, so the callback may use
  /// the owner freely. Returns false, and changes nothing, when the request is already running.
  bool Send(const std::shared_ptr<WebRequest>& request, Callback onDone = {}, const Object* owner = nullptr);
  /// Stops `request` if it is running: it ends cancelled and its callback is not called.
  void Cancel(const std::shared_ptr<WebRequest>& request);
  void CancelAll();
  /// True from Send until the request has ended and its callback has had its turn.
  bool IsRunning(const std::shared_ptr<WebRequest>& request) const;
  /// Requests sent and not yet done.
  size_t InFlight() const;

  /// Advances every transfer and runs the callbacks of those that ended. Never blocks.
  void Poll();
  void FrameBegin() override { Poll(); }

 private:
  /// Runs the transfers marked finishAtExit to their end (a few seconds at most).
  void FinishAtExit();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
