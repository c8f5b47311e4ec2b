/*
 * Speaks HTTP/1.1 over a plain socket, so a test controls the exact bytes, the source address and
 * the lifetime of the connection. RawRequest builds the text, Send writes it, and Read cuts whole
 * answers out of pending_, the buffer that Fill extends one recv at a time. Bytes beyond one
 * answer stay there for the next Read. Failures show up as a closed connection, false or an empty
 * optional, not as exceptions, so check Open() after construction.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace TestSupport {

/// One HTTP/1.1 connection on a raw socket, made from a chosen loopback address (all of 127/8
/// reaches `lo`): a client the server sees as another machine.
class RawConnection {
 public:
  RawConnection(const std::string& from, int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // bind comes before connect to fix the source address; the local port stays 0, which lets the
    // kernel pick one.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0) {
      Close();
    }
  }
  ~RawConnection() { Close(); }
  RawConnection(RawConnection&& other) noexcept
      : fd_(other.fd_), closed_(other.closed_), pending_(std::move(other.pending_)) {
    // The moved-from object must give up the descriptor, or its destructor would close the one now
    // owned here.
    other.fd_ = -1;
  }
  RawConnection& operator=(RawConnection&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.fd_;
      closed_ = other.closed_;
      pending_ = std::move(other.pending_);
      other.fd_ = -1;
    }
    return *this;
  }

  bool Open() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool Send(const std::string& bytes) const {
    // Tries a single send: a partial write counts as failure. MSG_NOSIGNAL turns a write to a
    // closed peer into an error instead of SIGPIPE.
    return Open() && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  struct Answer {
    int status = 0;
    std::string headers;
    std::string body;
  };

  /// The next whole answer (headers and a Content-Length body), or none when the connection
  /// closed or `within` passed first.
  std::optional<Answer> Read(std::chrono::milliseconds within = std::chrono::milliseconds(5000)) {
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
      const auto end = pending_.find("\r\n\r\n");
      if (end != std::string::npos) {
        Answer a;
        a.headers = pending_.substr(0, end);
        // In "HTTP/1.1 200 OK" the status code starts at offset 9.
        a.status = pending_.size() > 12 ? std::atoi(pending_.c_str() + 9) : 0;
        size_t length = 0;
        for (const char* key : {"Content-Length: ", "content-length: "}) {
          // Both spellings of the key are 16 characters long, so the number starts at at + 16.
          // Without the header the length stays 0 and the body is empty.
          if (const auto at = a.headers.find(key); at != std::string::npos) length = std::strtoul(a.headers.c_str() + at + 16, nullptr, 10);
        }
        // With end = 100 and length = 20, 124 bytes must have arrived; until then the loop reads
        // more.
        if (pending_.size() >= end + 4 + length) {
          a.body = pending_.substr(end + 4, length);
          pending_.erase(0, end + 4 + length);
          return a;
        }
      }
      if (!Fill(until)) return std::nullopt;
    }
  }

  /// True when the server closed the connection (or reset it) within `within`.
  bool ClosedWithin(std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    // Fill returns false on timeout as well as on closure, so closed_ decides the result. Bytes
    // read meanwhile remain in pending_.
    while (Fill(until)) {
    }
    return closed_;
  }

 private:
  bool Fill(std::chrono::steady_clock::time_point until) {
    if (!Open() || closed_) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // A remainder under 1 ms is cut to 0 and counts as expired; a negative timeout would make poll
    // wait forever.
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
    // An orderly close (0) and an error such as a reset (-1) are treated alike.
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool closed_ = false;
  std::string pending_;
};

/// A request's bytes: `method` `path` with the headers given (lines without the final CRLF).
inline std::string RawRequest(const std::string& method, const std::string& path, const std::string& headers = "",
                              const std::string& body = "") {
  std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!headers.empty()) text += headers + "\r\n";
  // A POST with an empty body still announces Content-Length: 0.
  if (!body.empty() || method == "POST") text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "\r\n" + body;
}

}  // namespace TestSupport
