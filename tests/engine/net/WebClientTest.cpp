/*
 * Runs the engine's web client against a small HTTP server on the loopback address and checks what
 * ends up in each request's response. The fixture registers the routes and starts the server
 * before a test body runs; a test then builds shared request objects, hands them to Send and pumps
 * Poll through a helper until their done flags are set. Outcomes are read from the response, from
 * counters bumped in callbacks, or from a JSON echo of what the server received. One test leaves
 * the polling to the runtime's frames instead, and one replaces the fixture's server with its own
 * to count simultaneous connections.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebClient.h"
#include "engine/render/PixelTexture.h"
#include "engine/net/LoopbackServer.h"  // tests/engine/net: the loopback test server
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Engine::WebClient;
using Engine::WebMethod;
using Engine::WebRequest;
using Clock = std::chrono::steady_clock;

/// Bytes as hex digits: JSON text cannot carry arbitrary bytes.
std::string Hex(const std::string& bytes) {
  static const char* const digits = "0123456789abcdef";
  std::string out;
  // The loop variable is unsigned so that bytes from 0x80 up give an index of 0 to 15; with a
  // signed char the shift could go negative. Byte 0x89 becomes "89".
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// A 3 by 2 picture needs exactly six pixels. The tests encode it again for each comparison, so
// they rely on the encoder giving the same bytes for the same picture.
std::string SmallPng() {
  return Engine::EncodePng(Engine::PixelTexture(3, 2, std::vector<uint32_t>(6, 0xffcc2211u)));
}

/// Polls until every request is done (or 5 s passed), as the frame loop would.
void Finish(WebClient& client, const std::vector<std::shared_ptr<WebRequest>>& requests) {
  const auto until = Clock::now() + std::chrono::seconds(5);
  // An empty list counts as done, so Finish then returns without polling at all.
  auto allDone = [&] {
    return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->response.done; });
  };
  while (!allDone() && Clock::now() < until) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A fatal assertion only leaves this helper: the calling test carries on and reports its own
  // failures too.
  ASSERT_TRUE(allDone()) << "requests still running after 5 s";
}

class WebClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& routes = server_.Routes();
    routes.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(SmallPng(), "image/png");
    });
    routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    routes.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(10000, 'x'), "text/plain");
    });
    // The client follows redirects only as far as web addresses; the first test expects this one
    // to end as a network error that still carries status 302.
    routes.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    // One handler serves all three verbs and reports what arrived on the wire. The uploaded parts
    // sit in a map keyed by field name, so their order in the JSON need not be the order of
    // sending.
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
      nlohmann::json files = nlohmann::json::array();
      for (const auto& [key, file] : req.files) {
        files.push_back({{"name", file.name}, {"filename", file.filename}, {"content", Hex(file.content)},
                         {"type", file.content_type}});
      }
      const nlohmann::json echoed = {{"method", req.method},
                                     {"body", req.body},
                                     {"token", req.get_header_value("X-Token")},
                                     {"type", req.get_header_value("Content-Type")},
                                     {"files", files}};
      res.set_content(echoed.dump(), "application/json");
    };
    routes.Get("/echo", echo);
    routes.Post("/echo", echo);
    routes.Put("/echo", echo);
    server_.Start();
  }

  // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value.
  // Parsing with exceptions switched off yields a discarded value for malformed text instead of
  // throwing.
  static nlohmann::json Echoed(const WebRequest& request) {
    EXPECT_TRUE(request.response.Succeeded()) << request.response.Describe();
    return nlohmann::json::parse(request.response.body, nullptr, false);
  }

  // The test framework builds a fresh fixture for each test, so no server or route carries over
  // from one to the next.
  NetTest::LoopbackServer server_;
};

TEST_F(WebClientTest, AnswersAndEachKindOfFailureAreToldApart) {
  TestSupport::TempDir dir;
  std::ofstream(dir / "local.txt") << "from a file";
  NetTest::ClosedPort closed;

  enum Kind { Ok, HttpError, NetworkError };
  // A status of 0 means no HTTP status was received, as for a refused connection or a file. The
  // curlCode is libcurl's result, 0 on success; an HTTP error such as 404 is still a completed
  // transfer and keeps 0. The body is compared only when the kind is not NetworkError.
  struct Case {
    const char* what;
    std::shared_ptr<WebRequest> request;
    Kind kind;
    long status;
    int curlCode;
    std::string body;
  };
  auto get = [](std::string url) { return std::make_shared<WebRequest>(std::move(url)); };
  auto tooSmall = get(server_.Url("/big"));
  // The route answers with 10000 bytes, so the limit of 100 stops the transfer after the headers:
  // status 200 is already known, yet curl reports 23, a write error.
  tooSmall->maxResponseBytes = 100;
  std::vector<Case> cases = {
      {"a picture", get(server_.Url("/picture.png")), Ok, 200, 0, SmallPng()},
      {"an error status", get(server_.Url("/missing")), HttpError, 404, 0, "no such thing"},
      {"a refused connection", get(closed.Url("/")), NetworkError, 0, 7, ""},
      {"a slow answer", get(server_.Url("/slow")), NetworkError, 0, 28, ""},
      {"a local file", get("file://" + (dir / "local.txt")), Ok, 0, 0, "from a file"},
      {"a missing file", get("file://" + (dir / "none.txt")), NetworkError, 0, 37, ""},
      {"a redirect into local files", get(server_.Url("/to-file")), NetworkError, 302, 1, ""},
      {"an answer over the size limit", tooSmall, NetworkError, 200, 23, ""},
      {"a scheme that is not web", get("ftp://127.0.0.1/"), NetworkError, 0, 1, ""},
  };
  // Index 3 is the slow answer, and the checks after the loop use 1, 6 and 7 in the same way, so
  // reordering the table means changing these indices. After 0.2 s curl gives up with code 28.
  cases[3].request->timeoutSeconds = 0.2;

  WebClient client;
  std::vector<std::shared_ptr<WebRequest>> all;
  for (const auto& c : cases) {
    ASSERT_TRUE(client.Send(c.request));
    all.push_back(c.request);
  }
  const auto started = Clock::now();
  Finish(client, all);
  // The limit lies under the 5 s that Finish allows, so requests run one after another behind a
  // stalled one would show up here.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(3)) << "the slow answer held up the others";

  for (const auto& c : cases) {
    const auto& r = c.request->response;
    SCOPED_TRACE(std::string(c.what) + ": " + r.Describe());
    // All three predicates are checked for each case, which proves that exactly one of them holds.
    EXPECT_EQ(r.Succeeded(), c.kind == Ok);
    EXPECT_EQ(r.HttpError(), c.kind == HttpError);
    EXPECT_EQ(r.NetworkError(), c.kind == NetworkError);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.curlCode, c.curlCode);
    if (c.kind == NetworkError) {
      EXPECT_FALSE(r.error.empty());
    } else {
      EXPECT_EQ(r.body, c.body);
    }
  }
  EXPECT_EQ(cases[1].request->response.Describe(), "HTTP 404");
  // The text would appear in the body if the redirect had been followed into the password file.
  EXPECT_EQ(cases[6].request->response.body.find("root:"), std::string::npos);
  EXPECT_NE(cases[7].request->response.error.find("longer than 100 bytes"), std::string::npos);
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(WebClientTest, PostAndPutSendTheirBodyAndHeaders) {
  WebClient client;
  std::vector<std::shared_ptr<WebRequest>> requests;
  // The order must match the methods array below, and GET must stay last because i < 2 picks the
  // requests whose body is expected back.
  for (WebMethod method : {WebMethod::Post, WebMethod::Put, WebMethod::Get}) {
    auto r = std::make_shared<WebRequest>(server_.Url("/echo"), method);
    // The key is two Chinese characters of three UTF-8 bytes each, so the body is 12 bytes but
    // only 8 characters: a length counted in characters would cut it short.
    r->Header("X-Token", "abc").Header("Content-Type", "application/json").Body(R"({"金币":1})");
    client.Send(r);
    requests.push_back(r);
  }
  // What is sent is copied when sending: a later change must not reach the wire.
  requests[0]->body = "changed";
  Finish(client, requests);

  const char* methods[] = {"POST", "PUT", "GET"};
  for (size_t i = 0; i < requests.size(); ++i) {
    const nlohmann::json echoed = Echoed(*requests[i]);
    SCOPED_TRACE(methods[i]);
    EXPECT_EQ(echoed["method"], methods[i]);
    EXPECT_EQ(echoed["token"], "abc");
    EXPECT_EQ(echoed["type"], "application/json");
    EXPECT_EQ(echoed["body"], i < 2 ? R"({"金币":1})" : "") << "a GET sends no body";
  }
}

TEST_F(WebClientTest, MultipartFormSendsFieldsAndFiles) {
  WebClient client;
  auto r = std::make_shared<WebRequest>(server_.Url("/echo"), WebMethod::Post);
  // An empty file name and type make this a plain form field; the next section has both and
  // arrives as a file.
  r->Section({"user", "17", "", ""});
  r->Section({"photo", SmallPng(), "me.png", "image/png"});
  client.Send(r);
  Finish(client, {r});

  const nlohmann::json echoed = Echoed(*r);
  EXPECT_EQ(echoed["method"], "POST");
  // Searched rather than compared, since the header also carries the boundary between the parts.
  EXPECT_NE(echoed["type"].get<std::string>().find("multipart/form-data"), std::string::npos);
  ASSERT_EQ(echoed["files"].size(), 2u);
  // Returns a copy of the first part with this name, or null if there is none; indexing that null
  // gives null again, so a missing part fails the comparison instead of crashing.
  auto section = [&](const std::string& name) {
    for (const auto& f : echoed["files"]) {
      if (f["name"] == name) return f;
    }
    return nlohmann::json();
  };
  EXPECT_EQ(section("user")["content"], Hex("17"));
  EXPECT_EQ(section("user")["filename"], "");
  EXPECT_EQ(section("photo")["filename"], "me.png");
  EXPECT_EQ(section("photo")["type"], "image/png");
  EXPECT_EQ(section("photo")["content"], Hex(SmallPng())) << "binary bytes arrive intact";
}

TEST_F(WebClientTest, CallbacksRunFromPollAndNeverForCancelledOrOrphanedRequests) {
  Engine::Runtime runtime;
  WebClient client;
  int finished = 0, cancelled = 0, orphaned = 0, shutDown = 0;

  auto done = std::make_shared<WebRequest>(server_.Url("/picture.png"));
  // Success adds 1 and failure 100, so a final count of 1 proves both a single call and a good
  // answer.
  ASSERT_TRUE(client.Send(done, [&](WebRequest& r) { finished += r.response.Succeeded() ? 1 : 100; }));
  EXPECT_FALSE(client.Send(done)) << "a running request is not sent twice";

  auto stopped = std::make_shared<WebRequest>(server_.Url("/slow"));
  client.Send(stopped, [&](WebRequest&) { ++cancelled; });
  Engine::GameObject* owner = runtime.NewGameObject("Avatar");
  auto ownerless = std::make_shared<WebRequest>(server_.Url("/slow"));
  // The third argument ties the callback to a game object: once that object is destroyed the
  // request ends as cancelled and the callback is not run.
  client.Send(ownerless, [&](WebRequest&) { ++orphaned; }, owner);

  client.Poll();
  client.Cancel(stopped);
  // Checked before the next poll, because Cancel has to finish the request at once. That is also
  // why the Finish below does not wait for it.
  EXPECT_TRUE(stopped->response.done && stopped->response.cancelled);
  Engine::Destroy(owner);
  runtime.Frame(1.0 / 60);  // destruction happens at the end of the frame
  Finish(client, {done, ownerless});

  EXPECT_EQ(finished, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(orphaned, 0);
  EXPECT_TRUE(ownerless->response.cancelled);
  EXPECT_TRUE(ownerless->response.NetworkError());
  EXPECT_EQ(client.InFlight(), 0u);

  // A callback may start the next request; it runs from a later poll.
  auto second = std::make_shared<WebRequest>(server_.Url("/picture.png"));
  // A finished request may be sent again. The lambdas hold references to client, second and
  // finished, which all outlive both calls to Finish.
  client.Send(done, [&](WebRequest&) { client.Send(second, [&](WebRequest&) { ++finished; }); });
  Finish(client, {done});
  Finish(client, {second});
  EXPECT_EQ(finished, 2);

  // A client that goes away ends what it still runs, calling nothing.
  auto pending = std::make_shared<WebRequest>(server_.Url("/slow"));
  {
    WebClient shortLived;
    shortLived.Send(pending, [&](WebRequest&) { ++shutDown; });
    shortLived.Poll();
  }
  // The test's own shared pointer keeps the request readable after its client is gone.
  EXPECT_TRUE(pending->response.done && pending->response.cancelled);
  EXPECT_EQ(shutDown, 0);
}

TEST_F(WebClientTest, TheRuntimePollsItEveryFrame) {
  Engine::Runtime runtime;
  auto request = std::make_shared<WebRequest>(server_.Url("/picture.png"));
  int64_t calledInFrame = -1;
  WebClient::Get().Send(request, [&](WebRequest&) { calledInFrame = Engine::Time::FrameCount(); });
  std::string seen;
  struct Waiter {
    // A coroutine copies its parameters into its frame, so the shared pointer keeps the request
    // alive across the wait. The string is only pointed to and must outlive the routine.
    static Engine::Routine Run(std::shared_ptr<WebRequest> r, std::string* out) {
      co_await Engine::WaitForWebRequest(r);
      *out = r->response.body;
    }
  };
  Engine::StartRoutine(Waiter::Run(request, &seen));

  const auto until = Clock::now() + std::chrono::seconds(5);
  // Finish would not do here: it polls a client itself and would hide a runtime that does not.
  while (seen.empty() && Clock::now() < until) {
    runtime.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(seen, SmallPng());
  EXPECT_GT(calledInFrame, 0) << "the callback runs inside a frame";
  EXPECT_EQ(&WebClient::Get(), WebClient::Find()) << "one client per runtime";
}

TEST_F(WebClientTest, ConnectionsToOneHostAreCapped) {
  // The handlers run on the server's worker threads, hence the atomics. They are declared before
  // the server that refers to them, so they are destroyed after it.
  std::atomic<int> active{0}, most{0};
  server_.Stop();
  NetTest::LoopbackServer counting;
  counting.Routes().Get("/count", [&](const httplib::Request&, httplib::Response& res) {
    const int now = ++active;
    int seen = most.load();
    // Raises the maximum without a lock. When another thread gets in first, the failed exchange
    // reloads seen: with now 2 and a stored 3, the loop ends and 3 stays.
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    // Holding the answer for 30 ms makes overlapping connections meet here, so a broken cap is
    // noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    --active;
    res.set_content("ok", "text/plain");
  });
  counting.Start();

  WebClient client(WebClient::Options{1, 4});
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < 3; ++i) {
    requests.push_back(std::make_shared<WebRequest>(counting.Url("/count")));
    client.Send(requests.back());
  }
  Finish(client, requests);
  for (const auto& r : requests) EXPECT_TRUE(r->response.Succeeded()) << r->response.Describe();
  // Exactly 1 also shows that the handler ran.
  EXPECT_EQ(most.load(), 1);
}

}  // namespace
