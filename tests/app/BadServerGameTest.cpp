// The whole game, headless, against a web API that answers one endpoint badly (the fake in
// support/BadServer.h, in front of a real cuehall-server for every other endpoint): each step of a
// player's way (login, hall, room entry, visit start, visit end, ranking) ends in its notice with
// a way back, the game neither crashes nor hangs, and what it stored is kept (a visit's pending
// upload stays for the next start, which delivers it).
#include "engine/prefs/Preferences.h"
#include "server/PendingVisitModel.h"
#include "support/BadServer.h"
#include "support/Process.h"
#include "support/TestSupport.h"
#include "webapi/WebApiTestServer.h"  // tests/webapi

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using nlohmann::json;
using TestSupport::BadMode;

std::string Op(const std::string& body) { return "{" + body + "}\n"; }

struct Step {
  const char* name;
  std::vector<std::pair<std::string, std::vector<BadMode>>> modes;  ///< path -> modes of its successive requests
  std::string script;                                               ///< after the login (or instead of it)
  bool loginFirst = true;
  bool debug = false;
};

std::string FinishVisit() {
  return Op(R"("op": "click", "path": "DebugConsole/Float/Button")") + Op(R"("op": "wait", "seconds": 0.25)") +
         Op(R"("op": "click", "path": "DebugConsole/Root/Card/List/Content/完成游戏")") +
         Op(R"("op": "wait", "seconds": 0.25)") +
         Op(R"("op": "click", "path": "DebugConsole/Root/Card/List/Content/Form/Choice0")") +
         Op(R"("op": "wait", "seconds": 0.25)") +
         Op(R"("op": "click", "path": "DebugConsole/Root/Card/List/Content/Form/Send1")") +
         Op(R"("op": "wait_view", "view": "PZLSettlementUIView", "timeout": 30)") + Op(R"("op": "wait", "seconds": 1.5)") +
         // The open console lies over the result's buttons.
         Op(R"("op": "click", "path": "DebugConsole/Float/Button")") + Op(R"("op": "wait", "seconds": 0.5)");
}

class BadServerGame : public ::testing::TestWithParam<Step> {
 protected:
  void SetUp() override { ::setenv("CUEHALL_HTTP_TIMEOUT", "1", 1); }
  void TearDown() override { ::unsetenv("CUEHALL_HTTP_TIMEOUT"); }

  TestSupport::ProcessResult Play(const std::string& name, const std::string& url, const std::string& script,
                                  bool debug) {
    std::vector<std::string> options{"--server", url};
    if (debug) options.push_back("--debug");
    return TestSupport::PlayScript(CUEHALL_BINARY, dir / (name + ".jsonl"), script, dir / "data", 200000, options);
  }
  std::string Dump(const std::string& name) { return Op("\"op\": \"dump\", \"path\": \"" + (dir / name) + "\""); }
  json Read(const std::string& name) { return json::parse(std::ifstream(dir / name)); }
  std::vector<std::shared_ptr<PendingVisitModel>> Pending() {
    auto prefs = Engine::Preferences::Open(dir / "data/prefs.sqlite3");
    return PendingVisits::Read(*prefs);
  }

  TestSupport::TempDir dir;
};

TEST_P(BadServerGame, EndsInItsNoticeWithAWayBack) {
  const Step& step = GetParam();
  WebApiTest::TestServer real("sqlite", 1);
  TestSupport::BadServer bad(real.Port());
  for (const auto& [path, modes] : step.modes) bad.SetModes(path, modes);
  const std::string script = (step.loginFirst ? TestSupport::LoginScript("Ada Stone") : std::string()) + step.script +
                             Op(R"("op": "wait_view", "view": "PopUpsOK", "timeout": 60)") + Dump("notice.json") +
                             Op(R"("op": "click", "path": "PopUpsOK/Root/Card/OK")") +
                             Op(R"("op": "wait", "seconds": 0.5)") + Dump("after.json") + Op(R"("op": "quit")");
  const auto run = Play("bad", bad.Url(), script, step.debug);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const auto& [path, modes] : step.modes) EXPECT_GT(bad.Requests(path), 0u) << path << " was asked";

  const json notice = Read("notice.json");
  const std::string views = notice["views"].dump();
  EXPECT_NE(views.find("PopUpsOK"), std::string::npos);
  EXPECT_NE(views.find("did not answer"), std::string::npos) << "the notice says the server did not answer";
  // The way back: the notice closes, and a screen the player can go on from is there.
  const json after = Read("after.json");
  const std::string afterViews = after["views"].dump();
  EXPECT_EQ(afterViews.find("\"PopUpsOK\""), std::string::npos) << "OK closes the notice";
  EXPECT_TRUE(afterViews.find("HallUIView") != std::string::npos || afterViews.find("LoginViewUI") != std::string::npos)
      << "the hall or the login is there to go on from";
}

const Step kSteps[] = {
    {"Login_ResetMidBody", {{"/user/login", {BadMode::ResetMidBody}}}, "", true},
    {"RoomList_Silent", {{"/play/getRoomList", {BadMode::Silent}}}, "", true},
    {"RoomEntry_Truncated",
     {{"/play/getRoomDataByIds", {BadMode::Truncated}}},
     Op(R"("op": "enter_room", "timeout": 60)"),
     true},
    {"VisitStart_WrongEnvelope",
     {{"/play/getRoomBallDataByIds", {BadMode::WrongEnvelope}}},
     Op(R"("op": "enter_room", "expect": "enter", "timeout": 30)") + Op(R"("op": "wait_scene", "scene": "Hall", "timeout": 60)"),
     true},
    // Neither NaN nor 1e400 is a number JSON (or a double) holds: the answer does not read.
    {"VisitStart_NaN",
     {{"/play/getRoomBallDataByIds", {BadMode::NaN}}},
     Op(R"("op": "enter_room", "expect": "enter", "timeout": 30)") + Op(R"("op": "wait_scene", "scene": "Hall", "timeout": 60)"),
     true},
    {"VisitStart_HugeNumber",
     {{"/play/getRoomBallDataByIds", {BadMode::HugeNumber}}},
     Op(R"("op": "enter_room", "expect": "enter", "timeout": 30)") + Op(R"("op": "wait_scene", "scene": "Hall", "timeout": 60)"),
     true},
    {"Ranking_Huge",
     {{"/play/topRanking", {BadMode::Huge}}},
     Op(R"("op": "click", "path": "HallUIView/Root/buttonpanel/Rank")"),
     true},
};

INSTANTIATE_TEST_SUITE_P(Steps, BadServerGame, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// The end of a visit meets a server that answers its upload with nonsense: the player is back in
// the hall with the notice, the visit stays pending on the device, and the next start delivers it.
TEST_F(BadServerGame, AVisitWhoseUploadFailsStaysPendingAndTheNextStartDeliversIt) {
  WebApiTest::TestServer real("sqlite", 1);
  TestSupport::BadServer bad(real.Port());
  bad.SetMode("/play/visitUpload", BadMode::InfoNotRecord);
  bad.SetMode("/play/roomDataUpload", BadMode::ResetMidBody);
  const std::string script = TestSupport::LoginScript("Ada Stone") +
                             Op(R"("op": "enter_room", "expect": "enter", "timeout": 30)") +
                             Op(R"("op": "wait_scene", "scene": "Game", "timeout": 30)") + Op(R"("op": "wait", "seconds": 1.0)") +
                             FinishVisit() + Op(R"("op": "click", "path": "PZLSettlementUIView/BG/continue")") +
                             Op(R"("op": "wait_scene", "scene": "Hall", "timeout": 60)") +
                             Op(R"("op": "wait_view", "view": "PopUpsOK", "timeout": 60)") + Dump("notice.json") +
                             Op(R"("op": "click", "path": "PopUpsOK/Root/Card/OK")") + Op(R"("op": "quit")");
  const auto run = Play("visit", bad.Url(), script, true);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_GT(bad.Requests("/play/visitUpload"), 0u);
  EXPECT_NE(Read("notice.json")["views"].dump().find("did not answer"), std::string::npos);
  const auto pending = Pending();
  ASSERT_EQ(pending.size(), 1u) << "the visit is kept for later";
  const std::string id = pending[0]->id;

  // The server answers well again: the next start delivers the visit, once.
  bad.SetMode("/play/visitUpload", BadMode::Pass);
  bad.SetMode("/play/roomDataUpload", BadMode::Pass);
  const auto again = Play("again", bad.Url(),
                          Op(R"("op": "wait_scene", "scene": "Hall")") + Op(R"("op": "wait", "seconds": 2.0)") +
                              Op(R"("op": "quit")"),
                          false);
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_TRUE(Pending().empty()) << "delivered at the start";
}

// A rack the table cannot lay out (a ball too many or too few, two balls in one place, a ball off
// the table): the visit starts from a fresh rack with a break, and says so in the log.
TEST_F(BadServerGame, ARackThatCannotBeLaidOutGivesAFreshRack) {
  WebApiTest::TestServer real("sqlite", 1);
  TestSupport::BadServer bad(real.Port());
  const std::vector<BadMode> racks = {BadMode::Rack15, BadMode::Rack17, BadMode::Overlapping, BadMode::OffTable};
  bad.SetModes("/play/getRoomBallDataByIds", racks);
  std::string script = TestSupport::LoginScript("Ada Stone");
  for (size_t i = 0; i < racks.size(); ++i) {
    script += Op(R"("op": "enter_room", "expect": "enter", "timeout": 30)") +
              Op(R"("op": "wait_scene", "scene": "Game", "timeout": 30)") + Op(R"("op": "wait", "seconds": 1.5)") +
              Dump("rack" + std::to_string(i) + ".json") + Op(R"("op": "click", "path": "GameMainUIViewNew/BG/Pause")") +
              Op(R"("op": "wait", "seconds": 0.5)") + Op(R"("op": "click", "path": "SuspendUI/Root/Card/Exit")") +
              Op(R"("op": "wait_scene", "scene": "Hall", "timeout": 30)") + Op(R"("op": "wait", "seconds": 1.0)");
  }
  const auto run = Play("racks", bad.Url(), script + Op(R"("op": "quit")"), false);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(bad.Requests("/play/getRoomBallDataByIds"), racks.size());
  size_t setAside = 0;
  for (size_t at = 0; (at = run.output.find("cannot be laid out", at)) != std::string::npos; ++at) ++setAside;
  EXPECT_EQ(setAside, racks.size()) << run.output;
  for (size_t i = 0; i < racks.size(); ++i) {
    SCOPED_TRACE(TestSupport::BadModeName(racks[i]));
    const json dump = Read("rack" + std::to_string(i) + ".json");
    EXPECT_EQ(dump["scene"], "Game");
    ASSERT_EQ(dump["balls"].size(), 16u);
    for (const auto& ball : dump["balls"]) {
      if (ball["pocketed"].get<bool>()) continue;
      EXPECT_LE(std::abs(ball["x"].get<double>()), 5.6);
      EXPECT_LE(std::abs(ball["z"].get<double>()), 11.2);
    }
  }
}

}  // namespace
