#pragma once

#include "platform/BodyEncoding.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

/// How the fake web API answers one endpoint.
enum class BadMode {
  Pass,           ///< forwarded to the real server behind it (or a plain success without one)
  Silent,         ///< reads the request and never answers
  ResetMidBody,   ///< half the body, then a connection reset
  Truncated,      ///< half the body, then a clean close (the length promised more)
  WrongEnvelope,  ///< a JSON array where the envelope object belongs
  Huge,           ///< an envelope of 2 MiB
  NotUtf8,        ///< bytes that are not UTF-8 inside the envelope's texts
  InfoNotRecord,  ///< "info" (and "userId", "id") holding numbers and texts instead of records
  Rack15,         ///< a rack of 15 balls
  Rack17,         ///< a rack of 17 balls
  Overlapping,    ///< two balls in one place
  OffTable,       ///< a ball far off the table
  NaN,            ///< the token NaN where a number belongs
  HugeNumber,     ///< 1e400 where a number belongs
};

inline const char* BadModeName(BadMode mode) {
  switch (mode) {
    case BadMode::Pass: return "Pass";
    case BadMode::Silent: return "Silent";
    case BadMode::ResetMidBody: return "ResetMidBody";
    case BadMode::Truncated: return "Truncated";
    case BadMode::WrongEnvelope: return "WrongEnvelope";
    case BadMode::Huge: return "Huge";
    case BadMode::NotUtf8: return "NotUtf8";
    case BadMode::InfoNotRecord: return "InfoNotRecord";
    case BadMode::Rack15: return "Rack15";
    case BadMode::Rack17: return "Rack17";
    case BadMode::Overlapping: return "Overlapping";
    case BadMode::OffTable: return "OffTable";
    case BadMode::NaN: return "NaN";
    case BadMode::HugeNumber: return "HugeNumber";
  }
  return "?";
}

/// A scripted fake of the web API on loopback, on raw sockets so that it can break a connection
/// the way a real network does. Each endpoint (path without its query) has a mode; endpoints
/// without one pass through to `upstream` (a real cuehall-server), so that a game can get as far
/// as the endpoint under test. Every answer closes its connection.
class BadServer {
 public:
  /// `upstreamPort` 0: no real server; passed requests get a plain success envelope.
  explicit BadServer(int upstreamPort = 0) : upstreamPort_(upstreamPort) {
    GameBodyEncoding::Base64Encode("x");  // opens the digest library here, not on a serving thread
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 128);
    socklen_t length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~BadServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    acceptor_.join();
    for (auto& t : connections_) t.join();
  }
  BadServer(const BadServer&) = delete;
  BadServer& operator=(const BadServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void SetMode(const std::string& path, BadMode mode) {
    std::lock_guard lock(mutex_);
    modes_[path] = mode;
  }
  /// The modes one endpoint takes on its successive requests; the last one stays.
  void SetModes(const std::string& path, std::vector<BadMode> modes) {
    std::lock_guard lock(mutex_);
    sequences_[path] = std::move(modes);
  }
  size_t Requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return requests_[path];
  }

  /// The encoded answers' paths (their envelope travels as Base64 of its JSON text).
  static bool EncodedAnswer(const std::string& path) {
    return path == "/play/dataDownload" || path == "/play/getRoomList" || path == "/play/getRoomDataByIds" ||
           path == "/play/getRoomBallDataByIds" || path == "/play/topRanking";
  }

  /// The starting rack as the wire carries it, `count` balls long (extra balls repeat the last).
  static nlohmann::json Rack(size_t count = 16) {
    nlohmann::json rack = nlohmann::json::array();
    const double r = 0.28, row = r * 2 * 0.8660254;
    int index = 1;
    for (int i = 0; i < 5 && index <= 15; ++i) {
      for (int j = 0; j <= i && index <= 15; ++j, ++index) {
        rack.push_back(Ball(index, (j - i / 2.0) * 2 * r * 1.01, -5.6 - i * row * 1.01));
      }
    }
    rack.push_back(Ball(-1, 0, 5.6));
    while (rack.size() > count) rack.erase(rack.size() - 2);
    while (rack.size() < count) rack.push_back(rack.back());
    return rack;
  }

  /// The text of the answer a mode gives on `path`, before any encoding; none for the modes that
  /// break the connection instead.
  static std::string BadAnswer(const std::string& path, BadMode mode) {
    using nlohmann::json;
    const json room = {{"id", 1},      {"lastPlayerID", -1}, {"mvpPlayerID", 0}, {"mvpBallCount", 0},
                       {"allPlayer", nullptr}, {"state", 1}, {"overTime", 0},   {"remindBall", 15},
                       {"nowColor", -1}, {"foul", 0}};
    const auto lists = [](const json& info) { return json{{"code", 0}, {"msg", ""}, {"data", {{"lists", {{{"info", info}}}}}}}; };
    const auto good = [&]() -> json {
      if (path == "/user/login") return {{"code", 0}, {"msg", ""}, {"data", {{"userId", 7}}}};
      if (path == "/play/dataDownload") return lists({{"id", 7}, {"name", "Bo"}, {"coin", 100}});
      if (path == "/play/getRoomList" || path == "/play/getRoomDataByIds") return lists(room);
      if (path == "/play/getRoomBallDataByIds") return lists(Rack());
      if (path == "/play/topRanking") {
        json answer = lists({{"userId", 7}, {"name", "Bo"}, {"profileUrl", ""}, {"score", 3}, {"ranking", 1}});
        answer["data"]["user"] = nullptr;
        return answer;
      }
      if (path == "/play/visitUpload") return {{"code", 0}, {"msg", ""}, {"data", {{"id", "v"}, {"applied", true}}}};
      return {{"code", 0}, {"msg", ""}, {"data", nullptr}};
    };
    switch (mode) {
      case BadMode::Pass:
      case BadMode::ResetMidBody:
      case BadMode::Truncated:
        return good().dump();
      case BadMode::Silent:
        return "";
      case BadMode::WrongEnvelope:
        return json::array({0, "", good()["data"]}).dump();
      case BadMode::Huge:
        return json{{"code", 0}, {"msg", std::string(size_t{2} << 20, 'x')}, {"data", good()["data"]}}.dump();
      case BadMode::NotUtf8: {
        std::string text = good().dump();
        text.replace(text.find("\"msg\":\"") + 7, 0, "\xff\xfe\xc3\x28");
        return text;
      }
      case BadMode::InfoNotRecord: {
        json answer = good();
        if (answer["data"].is_object() && answer["data"].contains("lists")) {
          answer["data"]["lists"] = {{{"info", 42}}, {{"info", "not a record"}}, {{"info", json::array({1, 2})}}};
          if (answer["data"].contains("user")) answer["data"]["user"] = "me";
        } else if (path == "/user/login") {
          answer["data"]["userId"] = {{"id", 7}};
        } else {
          answer["data"] = {{"id", 42}, {"applied", "yes"}};
        }
        return answer.dump();
      }
      case BadMode::Rack15: return lists(Rack(15)).dump();
      case BadMode::Rack17: return lists(Rack(17)).dump();
      case BadMode::Overlapping: {
        json rack = Rack();
        rack[1]["pos"] = rack[0]["pos"];
        return lists(rack).dump();
      }
      case BadMode::OffTable: {
        json rack = Rack();
        rack[4]["pos"]["x"] = 40.0;
        return lists(rack).dump();
      }
      case BadMode::NaN:
      case BadMode::HugeNumber: {
        // A number of the payload replaced by a token that no JSON number (or no double) is.
        json answer = good();
        const std::string mark = "123456789.25";
        if (path == "/play/getRoomBallDataByIds") {
          answer["data"]["lists"][0]["info"][0]["pos"]["x"] = 123456789.25;
        } else if (answer["data"].is_object() && answer["data"].contains("lists")) {
          auto& info = answer["data"]["lists"][0]["info"];
          info[info.contains("remindBall") ? "remindBall" : info.contains("score") ? "score" : "id"] = 123456789.25;
        } else if (path == "/user/login") {
          answer["data"]["userId"] = 123456789.25;
        } else {
          answer["code"] = 123456789.25;
        }
        std::string text = answer.dump();
        text.replace(text.find(mark), mark.size(), mode == BadMode::NaN ? "NaN" : "1e400");
        return text;
      }
    }
    return "";
  }

 private:
  static nlohmann::json Ball(int index, double x, double z) {
    return {{"index", index}, {"pocketed", false}, {"pos", {{"x", x}, {"y", 0.28}, {"z", z}}},
            {"rotate", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}}};
  }

  void Accept() {
    for (;;) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      std::lock_guard lock(mutex_);
      if (stopping_) {
        ::close(fd);
        return;
      }
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  static void Send(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  void Serve(int fd) {
    // The request: its head, then as many body bytes as it announced.
    std::string in;
    char buffer[65536];
    size_t headEnd = std::string::npos;
    while ((headEnd = in.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      if (n <= 0) return (void)::close(fd);
      in.append(buffer, static_cast<size_t>(n));
    }
    const std::string head = in.substr(0, headEnd);
    std::string body = in.substr(headEnd + 4);
    const auto header = [&](const std::string& name) -> std::string {
      std::string lower = head;
      for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const auto at = lower.find("\r\n" + name + ":");
      if (at == std::string::npos) return "";
      const auto start = head.find_first_not_of(' ', at + name.size() + 3);
      return head.substr(start, head.find("\r\n", start) - start);
    };
    const size_t length = header("content-length").empty() ? 0 : std::stoul(header("content-length"));
    while (body.size() < length) {
      const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      body.append(buffer, static_cast<size_t>(n));
    }
    const std::string method = head.substr(0, head.find(' '));
    const std::string target = head.substr(method.size() + 1, head.find(' ', method.size() + 1) - method.size() - 1);
    const std::string path = target.substr(0, target.find('?'));
    BadMode mode = BadMode::Pass;
    {
      std::lock_guard lock(mutex_);
      const size_t nth = requests_[path]++;
      if (auto it = sequences_.find(path); it != sequences_.end() && !it->second.empty()) {
        mode = it->second[std::min(nth, it->second.size() - 1)];
      } else if (auto m = modes_.find(path); m != modes_.end()) {
        mode = m->second;
      }
    }
    if (mode == BadMode::Silent) {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::seconds(60), [this] { return stopping_; });
      ::close(fd);
      return;
    }
    int status = 200;
    std::string answer;
    if (mode == BadMode::Pass && upstreamPort_ != 0) {
      httplib::Client upstream("127.0.0.1", upstreamPort_);
      httplib::Headers headers;
      for (const char* name : {"basic-info"}) {
        if (auto value = header(name); !value.empty()) headers.emplace("Basic-Info", value);
      }
      const std::string type = header("content-type");
      auto r = method == "GET" ? upstream.Get(target.c_str(), headers)
                               : upstream.Post(target.c_str(), headers, body, type.empty() ? "text/plain" : type.c_str());
      if (!r) return (void)::close(fd);
      status = r->status;
      answer = r->body;
    } else {
      answer = BadAnswer(path, mode);
      if (EncodedAnswer(path)) answer = GameBodyEncoding::Base64Encode(answer);
    }
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                              std::to_string(answer.size()) + "\r\nConnection: close\r\n\r\n";
    if (mode == BadMode::ResetMidBody || mode == BadMode::Truncated) {
      Send(fd, reply + answer.substr(0, answer.size() / 2));
      if (mode == BadMode::ResetMidBody) {
        linger reset{1, 0};  // close with RST rather than FIN
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
      } else {
        ::shutdown(fd, SHUT_WR);
      }
      ::close(fd);
      return;
    }
    Send(fd, reply + answer);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }

  int upstreamPort_;
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<std::thread> connections_;
  std::map<std::string, BadMode> modes_;
  std::map<std::string, std::vector<BadMode>> sequences_;
  std::map<std::string, size_t> requests_;
};

}  // namespace TestSupport
