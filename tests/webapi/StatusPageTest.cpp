/*
 * Starts a server, logs in one player whose name contains markup, and has headless Chromium load
 * the operator's page and print the resulting DOM, which is then searched for the room and the
 * escaped name.
 */
#include "WebApiTestServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

/// What `command` prints.
std::string Output(const std::string& command) {
  std::string out;
  // The deleter closes the pipe and waits for the command on every return; unique_ptr does not
  // call it for a null pipe.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof(buffer), pipe.get())) out.append(buffer, n);
  return out;
}

// The operator's page fills itself from /status in a real browser (headless Chromium, when
// installed: CUEHALL_PAGE_TEST=1 scripts/install-deps.sh).
TEST(StatusPage, ABrowserShowsTheRoomsAndPlayers) {
  if (!std::filesystem::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed";
  WebApiTest::TestServer server("sqlite", 1);
  httplib::Client client("127.0.0.1", server.Port());
  // The two name parts join to "Zoe <b>x</b>", which must appear in the DOM with its angle
  // brackets escaped.
  client.Post("/user/login", {{"Basic-Info", R"({"secret":"a-secret-of-twenty-chars"})"}},
              R"({"authType":3,"uniqId":"","firstName":"Z","lastName":"oe <b>x</b>","email":",","profileUrl":""})",
              "application/json");
  client.Get("/play/getRoomList");
  // The virtual time budget gives the page's scripts time to fetch and fill in the data before the
  // dump.
  const std::string dom = Output("chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=3000 "
                                 "--dump-dom " + server.Url() + "/ 2>/dev/null");
  EXPECT_NE(dom.find("000001"), std::string::npos) << dom;
  EXPECT_NE(dom.find(">Free<"), std::string::npos);
  EXPECT_NE(dom.find("Zoe &lt;b&gt;x&lt;/b&gt;"), std::string::npos) << "a name is text, never markup";
}

}  // namespace
