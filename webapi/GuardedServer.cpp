/*
 * Runs HTTP connections on a fixed set of worker threads, with bounds on how long each may hold
 * its worker. An accepted socket is queued in the pool, and the worker that takes it counts it
 * against its address, then alternates between waiting for a request and letting httplib process
 * it through a buffered stream. The pool's count of queued jobs feeds back into that wait, so idle
 * connections give way when others need a worker. Waits are cut into short slices, which is how
 * they notice a stop or a growing queue.
 */
#include "webapi/GuardedServer.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace WebApi {

namespace {

using Clock = std::chrono::steady_clock;

/// How often a waiting connection looks whether the server is stopping.
constexpr std::chrono::milliseconds kSlice{50};

// Gives the numeric address of the socket's remote end (`peer`) or local end. On failure, or for a
// family other than IPv4 and IPv6, the text is empty and `port` keeps the caller's value.
std::string AddressOf(int sock, bool peer, int* port = nullptr) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  const int got = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                       : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  if (got != 0) return "";
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
    if (port) *port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
    if (port) *port = ntohs(v6->sin6_port);
  }
  return text;
}

/// Workers that count the connections waiting for one.
class CountingPool final : public httplib::TaskQueue {
 public:
  CountingPool(size_t threads, std::atomic<size_t>& waiting) : waiting_(waiting) {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(fn));
      // Raised under the same mutex that guards the queue and the decrement, so a worker cannot
      // take the job before it is counted and drive the unsigned count below zero.
      ++waiting_;
    }
    ready_.notify_one();
  }
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Reached with an empty queue only when stopping, so jobs already queued are still run
        // before the workers exit and shutdown can join them.
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        --waiting_;
      }
      job();
    }
  }

  std::atomic<size_t>& waiting_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

/// One connection's bytes, read through a buffer; every wait is bounded by the per-call time-out
/// and by the deadline of the request under way, and ends when the server stops.
class BoundedStream final : public httplib::Stream {
 public:
  BoundedStream(int sock, std::string peer, int peerPort, std::chrono::milliseconds io,
                const std::atomic<socket_t>& listening)
      : sock_(sock), peer_(std::move(peer)), peerPort_(peerPort), io_(io), listening_(listening) {}

  void StartRequest(Clock::time_point deadline) { deadline_ = deadline; }
  bool Buffered() const { return begin_ < end_; }
  bool Stopping() const { return listening_ == INVALID_SOCKET; }

  /// Waits for `events` until the per-call time-out or the deadline; false when neither came.
  bool Wait(short events, Clock::time_point until) const {
    for (;;) {
      if (Stopping()) return false;
      const auto now = Clock::now();
      if (now >= until) return false;
      const auto slice = std::min<Clock::duration>(kSlice, until - now);
      pollfd fd{sock_, events, 0};
      // Rounded up, because a remainder of 0.4 ms cut to 0 would make poll return at once and the
      // loop spin until the time is over. A hang-up or socket error also counts as ready; the recv
      // or send that follows then reports it.
      const int ready = ::poll(&fd, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
    }
  }

  bool is_readable() const override { return Buffered() || Wait(POLLIN, Until()); }
  bool is_writable() const override { return Wait(POLLOUT, Until()); }

  // Refills only when the buffer is empty and may return fewer bytes than asked for. Bytes beyond
  // the current request stay buffered for the next one. Returns 0 when the peer has closed its
  // side, and -1 on a time-out, a stop or an error.
  ssize_t read(char* ptr, size_t size) override {
    if (!Buffered()) {
      for (;;) {
        if (!Wait(POLLIN, Until())) return -1;
        // Non-blocking even after poll said ready, since a wake-up can be spurious and a blocking
        // recv would escape the time limits. Such a case goes back to Wait.
        const ssize_t n = ::recv(sock_, buffer_, sizeof(buffer_), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) return n;
        begin_ = 0;
        end_ = static_cast<size_t>(n);
        break;
      }
    }
    const size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    for (;;) {
      if (!Wait(POLLOUT, Until())) return -1;
      // May send only part of `size`; the count returned tells the caller what is left.
      // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
      // end the process.
      const ssize_t n = ::send(sock_, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      return n;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = peer_;
    port = peerPort_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override { ip = AddressOf(sock_, false, &port); }
  socket_t socket() const override { return sock_; }

 private:
  // Computed anew for each wait: with `io_` at 10 s and 3 s left of the request, the wait gets 3
  // s. Many small reads therefore cannot stretch a request past its deadline.
  Clock::time_point Until() const { return std::min(Clock::now() + io_, deadline_); }

  int sock_;
  std::string peer_;
  int peerPort_;
  std::chrono::milliseconds io_;
  const std::atomic<socket_t>& listening_;
  // The maximum means no request deadline, leaving `io_` as the only bound.
  Clock::time_point deadline_ = Clock::time_point::max();
  char buffer_[4096];
  size_t begin_ = 0;
  size_t end_ = 0;
};

/// The answer to a connection past its address's cap, sent without reading its request.
void RefuseConnection(int sock) {
  const std::string body =
      nlohmann::json{{"code", 10}, {"msg", "too many open connections from this address"}, {"data", nullptr}}.dump();
  const std::string answer = "HTTP/1.1 429 Too Many Requests\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nRetry-After: 1\r\nConnection: close\r\n\r\n" + body;
  ::send(sock, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  ::shutdown(sock, SHUT_WR);
  // What the client sent already is read away, so that closing does not reset the answer.
  char scratch[4096];
  while (::recv(sock, scratch, sizeof(scratch), MSG_DONTWAIT) > 0) {
  }
}

}  // namespace

GuardedServer::GuardedServer(Limits limits) : limits_(limits), connections_(limits.maxPerAddress) {}

void GuardedServer::UseWorkers(size_t threads) {
  // httplib calls this when it starts listening and owns the pool it gets, so the worker count
  // must be set before then. The pool refers to `waiting_` in this server.
  new_task_queue = [this, threads] { return new CountingPool(threads, waiting_); };
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  int peerPort = 0;
  const std::string peer = AddressOf(sock, true, &peerPort);
  bool served = false;
  if (!connections_.Acquire(peer)) {
    RefuseConnection(sock);
  } else {
    BoundedStream stream(sock, peer, peerPort, limits_.io, svr_sock_);
    size_t left = limits_.keepAliveMaxCount;
    bool first = true;
    while (left > 0) {
      // The next request: its first byte within the idle time.
      const auto since = Clock::now();
      // Bytes read ahead with the previous request are no longer in the socket, so poll would not
      // report them; the buffer has to be checked first.
      bool arrived = stream.Buffered();
      while (!arrived) {
        auto idle = limits_.idle;
        // Looked at again after each slice, so a queue that forms during the wait shortens it.
        // With an idle time of 5 s, a new connection then gets 1 s counted from `since`, and one
        // already served is dropped at once.
        if (waiting_ > 0) idle = first ? std::min(idle, std::chrono::milliseconds(1000)) : std::chrono::milliseconds(0);
        const auto until = since + idle;
        if (Clock::now() >= until) break;
        arrived = stream.Wait(POLLIN, std::min(until, Clock::now() + kSlice));
        if (stream.Stopping()) break;
      }
      if (!arrived || stream.Stopping()) break;
      // The clock starts once the first byte is there, so idle time is not charged to the request.
      stream.StartRequest(Clock::now() + limits_.request);
      bool closed = false;
      // On the last request allowed, `left == 1` makes httplib announce the close in its answer,
      // so the client does not send another on this connection.
      served = process_request(stream, left == 1, closed, nullptr);
      stream.StartRequest(Clock::time_point::max());
      if (!served || closed) break;
      --left;
      first = false;
    }
    // Given back before the socket closes, so a client that reconnects on seeing the close is not
    // counted twice. A refused connection took no slot and releases none.
    connections_.Release(peer);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace WebApi
