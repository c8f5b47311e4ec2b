// The server's bounds on one client: its request rate, its open connections, and how long a
// connection may idle or take over one request; each checked with clients on other loopback
// addresses while a client on 127.0.0.1 goes on being served.
#include "WebApiTestServer.h"
#include "support/RawHttp.h"

#include "webapi/ClientLimits.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using TestSupport::RawConnection;
using TestSupport::RawRequest;
using namespace std::chrono_literals;

TEST(RateLimiter, ABucketEmptiesRefillsAtItsRateAndIsOnePerKey) {
  WebApi::RateLimiter limiter(10, 3);
  const auto t0 = WebApi::RateLimiter::Clock::now();
  double retry = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Take("a", t0, retry)) << i;
  EXPECT_FALSE(limiter.Take("a", t0, retry));
  EXPECT_NEAR(retry, 0.1, 1e-6) << "one token comes back after 1/rate";
  EXPECT_TRUE(limiter.Take("b", t0, retry)) << "another key has its own bucket";
  EXPECT_TRUE(limiter.Take("a", t0 + 100ms, retry));
  EXPECT_FALSE(limiter.Take("a", t0 + 100ms, retry));
  EXPECT_TRUE(limiter.Take("a", t0 + 10s, retry));
  EXPECT_TRUE(limiter.Take("a", t0 + 10s, retry));
  EXPECT_TRUE(limiter.Take("a", t0 + 10s, retry));
  EXPECT_FALSE(limiter.Take("a", t0 + 10s, retry)) << "a long pause refills to the burst, no further";

  // A flood of fresh keys (a client inventing identities) keeps no more than the buckets in use.
  // (Each of the 16 shards forgets its full buckets every 4096 requests.)
  for (int i = 0; i < 300000; ++i) limiter.Take("k" + std::to_string(i), t0 + std::chrono::milliseconds(i), retry);
  EXPECT_LT(limiter.Size(), 16u * 4096u + 100u);
  WebApi::RateLimiter off(0, 1);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(off.Take("a", t0, retry));
}

class ClientLimits : public ::testing::Test {
 protected:
  void Start(const std::function<void(WebApi::ApiServer::Options&)>& tune) {
    server = std::make_unique<WebApiTest::TestServer>("sqlite", 100, tune);
  }
  int Port() const { return server->Port(); }

  /// A request on a fresh connection from 127.0.0.1: served (HTTP 200) or not.
  bool NormalClientServed() const {
    RawConnection c("127.0.0.1", Port());
    c.Send(RawRequest("GET", "/play/getRoomList"));
    const auto a = c.Read(2s);
    return a && a->status == 200;
  }

  static int Code(const RawConnection::Answer& a) {
    const json j = json::parse(a.body, nullptr, false);
    return j.is_object() ? j.value("code", -1) : -1;
  }

  std::unique_ptr<WebApiTest::TestServer> server;
};

TEST_F(ClientLimits, AFloodIsRefusedWith429PerPlayerOrPerAddress) {
  // One token a second: the flood and the cases after it fit well within a second even on a
  // loaded machine, so no token comes back before the test waits for one.
  Start([](WebApi::ApiServer::Options& o) {
    o.ratePerSecond = 1;
    o.burst = 5;
  });
  RawConnection flood("127.0.0.2", Port());
  ASSERT_TRUE(flood.Open());
  // A player, signed in from the flooding address.
  const std::string login = R"({"authType":3,"firstName":"A","lastName":"da"})";
  flood.Send(RawRequest("POST", "/user/login", R"(Basic-Info: {"secret":"secret-of-ada-0123456789"})", login));
  const auto logged = flood.Read();
  ASSERT_TRUE(logged && logged->status == 200);
  const int id = json::parse(logged->body)["data"]["userId"];
  const std::string ada = "Basic-Info: " + json{{"userId", id}, {"secret", "secret-of-ada-0123456789"}}.dump();
  const std::string impostor = "Basic-Info: " + json{{"userId", id}, {"secret", "not-her-secret-0123456789"}}.dump();

  int served = 0, refused = 0;
  for (int i = 0; i < 40; ++i) {
    flood.Send(RawRequest("GET", "/play/getRoomList", impostor));
    const auto a = flood.Read();
    ASSERT_TRUE(a) << "every request is answered, refused ones too";
    if (a->status == 200) {
      ++served;
    } else {
      ++refused;
      EXPECT_EQ(a->status, 429);
      EXPECT_EQ(Code(*a), 10) << a->body;
      EXPECT_NE(a->headers.find("Retry-After: 1"), std::string::npos) << a->headers;
    }
  }
  // The login took one token of the address; the impostor is the address too.
  EXPECT_LE(served, 5);
  EXPECT_GE(refused, 35);

  struct Case {
    const char* from;
    std::string header;
    const char* path;
    int status;
    const char* why;
  } cases[] = {
      {"127.0.0.2", ada, "/play/getRoomList", 200, "the player's own bucket, not the address's"},
      {"127.0.0.2", "", "/status", 429, "the operator's page counts for the address too"},
      {"127.0.0.2", "", "/no/such/path", 429, "so does an unknown path"},
      {"127.0.0.3", "", "/play/getRoomList", 200, "another address is another client"},
  };
  for (const Case& c : cases) {
    RawConnection conn(c.from, Port());
    conn.Send(RawRequest("GET", c.path, c.header));
    const auto a = conn.Read();
    ASSERT_TRUE(a) << c.why;
    EXPECT_EQ(a->status, c.status) << c.why;
  }
  std::this_thread::sleep_for(1100ms);
  flood.Send(RawRequest("GET", "/play/getRoomList"));
  const auto later = flood.Read();
  ASSERT_TRUE(later);
  EXPECT_EQ(later->status, 200) << "the bucket refills";
}

TEST_F(ClientLimits, OneAddressHoldsAtMostItsCapOfConnections) {
  Start([](WebApi::ApiServer::Options& o) {
    o.maxConnectionsPerAddress = 4;
    o.threads = 16;
  });
  std::vector<RawConnection> held;
  for (int i = 0; i < 4; ++i) held.emplace_back("127.0.0.4", Port());
  std::this_thread::sleep_for(100ms);  // the server has taken them
  RawConnection extra("127.0.0.4", Port());
  const auto refused = extra.Read(2s);
  ASSERT_TRUE(refused) << "past the cap the answer comes without a request";
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(Code(*refused), 10);
  EXPECT_TRUE(extra.ClosedWithin(1s));
  EXPECT_TRUE(NormalClientServed());
  // Each held connection is still served, and one closed makes room for another.
  held[0].Send(RawRequest("GET", "/play/getRoomList"));
  const auto a = held[0].Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 200);
  held[1].Close();
  std::this_thread::sleep_for(200ms);
  RawConnection again("127.0.0.4", Port());
  again.Send(RawRequest("GET", "/play/getRoomList"));
  const auto b = again.Read();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->status, 200);
}

TEST_F(ClientLimits, SlowAndIdleConnectionsAreClosedOnTime) {
  Start([](WebApi::ApiServer::Options& o) {
    o.idleSeconds = 0.5;
    o.requestSeconds = 1;
    o.ioSeconds = 5;
    o.threads = 8;
  });
  const auto t0 = std::chrono::steady_clock::now();
  auto since = [&] { return std::chrono::steady_clock::now() - t0; };

  // More idle connections than workers, from several addresses.
  std::vector<RawConnection> idle;
  for (int i = 0; i < 24; ++i) idle.emplace_back("127.0.1." + std::to_string(1 + i % 6), Port());
  // A request one byte at a time, each in time for the read time-out, never finished.
  RawConnection slow("127.0.0.5", Port());
  const std::string request = RawRequest("GET", "/play/getRoomList");
  bool cut = false;
  for (size_t i = 0; i < request.size() - 2 && !cut; ++i) {
    slow.Send(request.substr(i, 1));
    cut = slow.ClosedWithin(100ms);
  }
  // It waits for a worker first: 24 idle connections on 8 workers, each let go after 0.5 s.
  EXPECT_TRUE(cut) << "the request's deadline, however steady its bytes";
  EXPECT_LT(since(), 4s);
  EXPECT_TRUE(NormalClientServed()) << "served while idle connections outnumber the workers";
  for (auto& c : idle) EXPECT_TRUE(c.ClosedWithin(2s));
  EXPECT_LT(since(), 5s);

  // A connection that has been served idles no longer than the keep-alive time either.
  RawConnection kept("127.0.0.6", Port());
  kept.Send(request);
  ASSERT_TRUE(kept.Read());
  const auto served = std::chrono::steady_clock::now();
  EXPECT_TRUE(kept.ClosedWithin(2s));
  EXPECT_GE(std::chrono::steady_clock::now() - served, 400ms);
}

TEST_F(ClientLimits, StoppingEndsHeldConnectionsAtOnce) {
  Start([](WebApi::ApiServer::Options& o) {
    o.idleSeconds = 60;
    o.requestSeconds = 60;
  });
  std::vector<RawConnection> held;
  for (int i = 0; i < 20; ++i) held.emplace_back("127.0.0.7", Port());
  held[0].Send("GET /play/getRoomList HTTP/1.1\r\nHo");  // half a request
  std::this_thread::sleep_for(100ms);
  const auto t0 = std::chrono::steady_clock::now();
  server.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
  for (auto& c : held) EXPECT_TRUE(c.ClosedWithin(100ms));
}

}  // namespace
