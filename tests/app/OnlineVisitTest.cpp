#include "support/ServerProcess.h"
#include "support/Process.h"
#include "support/TestSupport.h"
#include "webapi/Database.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

using nlohmann::json;

using TestSupport::ServerProcess;

/// Two players on one machine, two data directories, one cuehall-server.
class OnlineVisit : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      server = std::make_unique<ServerProcess>(std::vector<std::string>{"--db", dir / "server.sqlite3"});
      return;
    }
    const char* url = std::getenv("CUEHALL_TEST_POSTGRES");
    if (!url) GTEST_SKIP() << "CUEHALL_TEST_POSTGRES is not set";
    const std::string schema = "visit" + std::to_string(::getpid());
    WebApi::OpenPostgres(url)->Transact(true, [&](WebApi::Session& s) {
      s.Exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
      s.Exec("CREATE SCHEMA " + schema);
    });
    server = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--postgres", std::string(url) + " options='-csearch_path=" + schema + "'"});
  }

  TestSupport::ProcessResult Play(const std::string& who, const std::string& script) {
    return TestSupport::PlayScript(CUEHALL_BINARY, dir / (who + ".jsonl"), script, dir / who, 400000,
                                   {"--server", server->Url()});
  }
  std::string Dump(const std::string& name) { return "{\"op\": \"dump\", \"path\": \"" + (dir / name) + "\"}\n"; }
  json Read(const std::string& name) { return json::parse(std::ifstream(dir / name)); }
  static std::string Login(const std::string& name) { return TestSupport::LoginScript(name); }

  TestSupport::TempDir dir;
  std::unique_ptr<ServerProcess> server;
};

TEST_P(OnlineVisit, TheSecondPlayerContinuesTheFirstPlayersRackAgainstHisName) {
  // Each player's own turn is one deliberate miss (the computer breaks A's fresh room first).
  const std::string visit =
      "{\"op\": \"wait_scene\", \"scene\": \"Game\"}\n"
      "{\"op\": \"wait\", \"seconds\": 1.0}\n" +
      Dump("START.json") +
      "{\"op\": \"shoot\", \"timeout\": 300}\n"
      "{\"op\": \"wait_view\", \"view\": \"PZLSettlementUIView\", \"timeout\": 120}\n"
      "{\"op\": \"wait\", \"seconds\": 1.2}\n" +
      Dump("END.json") +
      "{\"op\": \"click\", \"path\": \"PZLSettlementUIView/BG/continue\"}\n"
      "{\"op\": \"wait_scene\", \"scene\": \"Hall\"}\n"
      "{\"op\": \"wait\", \"seconds\": 0.5}\n"
      "{\"op\": \"quit\"}\n";
  auto named = [&](std::string text, const std::string& who) {
    for (size_t at; (at = text.find("START")) != std::string::npos;) text.replace(at, 5, who + "-start");
    for (size_t at; (at = text.find("END")) != std::string::npos;) text.replace(at, 3, who + "-end");
    return text;
  };
  // A never ends the rack himself: his one shot pots nothing. The computer, which breaks a fresh
  // room and plays on while it pots, can end it before A's turn comes (its black, or a foul on
  // the black: about one fresh room in three); then A's room is over, and A enters the next fresh
  // one, as a player would. The room B continues is always the one A left open.
  json aEnd;
  for (int room = 0; room < 8; ++room) {
    const std::string start = room == 0 ? Login("Ada Stone") : "{\"op\": \"wait_scene\", \"scene\": \"Hall\"}\n";
    const auto a = Play("a", start + "{\"op\": \"enter_room\", \"expect\": \"enter\"}\n" +
                                 named(visit, "a"));
    ASSERT_EQ(a.exitCode, 0) << a.output;
    aEnd = Read("a-end.json");
    if (aEnd["room"]["state"] != 9) break;
  }
  const int32_t roomId = aEnd["room"]["id"];
  const int32_t aId = aEnd["player"]["id"];
  ASSERT_EQ(aEnd["room"]["lastPlayerID"], aId) << aEnd["room"].dump();
  ASSERT_NE(aEnd["room"]["state"], 9) << "the computer ended every rack A entered";

  const auto b = Play("b", Login("Bo Reyes") + "{\"op\": \"enter_room\", \"id\": " + std::to_string(roomId) +
                               ", \"expect\": \"enter\"}\n" + named(visit, "b"));
  ASSERT_EQ(b.exitCode, 0) << b.output;
  const json bStart = Read("b-start.json");
  EXPECT_EQ(bStart["room"]["lastPlayerID"], aId) << "B is offered A's room with A as its last visitor";
  bool facesA = false;
  for (const auto& p : bStart["participants"]) facesA = facesA || p.value("name", "") == "Ada Stone";
  EXPECT_TRUE(facesA) << bStart["participants"].dump();
  // B's table starts from A's rack exactly as A left it: the rack fetched and the balls on the
  // cloth, ball by ball.
  ASSERT_EQ(aEnd["balls"].size(), 16u);
  ASSERT_EQ(bStart["rack"].size(), 16u);
  ASSERT_EQ(bStart["balls"].size(), 16u);
  for (const auto& ball : aEnd["balls"]) {
    int matched = 0;
    for (const json* list : {&bStart["rack"], &bStart["balls"]}) {
      for (const auto& start : *list) {
        if (start["index"] != ball["index"]) continue;
        ++matched;
        EXPECT_EQ(start["pocketed"], ball["pocketed"]) << ball.dump() << " / " << start.dump();
        if (ball["pocketed"].get<bool>()) continue;
        const json& at = start.contains("pos") ? start["pos"] : start;
        EXPECT_NEAR(at["x"].get<double>(), ball["x"].get<double>(), 1e-4) << ball.dump() << " / " << start.dump();
        EXPECT_NEAR(at["z"].get<double>(), ball["z"].get<double>(), 1e-4) << ball.dump() << " / " << start.dump();
      }
    }
    EXPECT_EQ(matched, 2) << "ball " << ball["index"] << " is in B's rack and on B's table once each";
  }
  // The server's page shows both visits.
  const json status = server->Status();
  bool shown = false;
  for (const auto& room : status["rooms"]) {
    if (room["id"] == roomId) shown = room["visits"] == 2 && room["lastName"] == "Bo Reyes";
  }
  EXPECT_TRUE(shown) << status.dump();
  EXPECT_EQ(server->Stop(), 0) << "SIGTERM ends the server cleanly";
}

// The server goes away in the middle of a visit: the visit still ends in the hall, with a notice,
// and the game neither hangs nor crashes. Nothing of it is lost: back on the same address, the
// server gets the visit at the game's next start, and its room shows it.
TEST_P(OnlineVisit, AVisitPlayedWhileTheServerIsAwayReachesItsRoomAtTheNextStart) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "one storage is enough for the client's side";
  const std::string serverLog = dir / "server.log";
  const std::vector<std::string> storage{"--db", dir / "fail.sqlite3"};
  server = std::make_unique<ServerProcess>(storage, serverLog);
  const std::string script = Login("Ada Stone") +
                             "{\"op\": \"enter_room\", \"expect\": \"enter\"}\n"
                             "{\"op\": \"wait_scene\", \"scene\": \"Game\"}\n"
                             "{\"op\": \"wait\", \"seconds\": 1.0}\n" +
                             Dump("start.json") +
                             "{\"op\": \"autoplay\"}\n"
                             "{\"op\": \"wait_view\", \"view\": \"PZLSettlementUIView\", \"timeout\": 900}\n"
                             "{\"op\": \"wait\", \"seconds\": 1.2}\n" +
                             Dump("end.json") +
                             "{\"op\": \"click\", \"path\": \"PZLSettlementUIView/BG/continue\"}\n"
                             "{\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 30}\n"
                             "{\"op\": \"wait_view\", \"view\": \"PopUpsOK\", \"timeout\": 30}\n" +
                             Dump("after.json") + "{\"op\": \"quit\"}\n";
  const std::string path = dir / "fail.jsonl";
  std::ofstream(path) << script;
  std::vector<std::string> args{CUEHALL_BINARY, "--headless", "--data-dir", dir / "a", "--server", server->Url(),
                                "--script", path, "--frames", "400000"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = dir / "game.log";
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t game = -1;
  ASSERT_EQ(posix_spawn(&game, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Once the visit's rack has been handed out (the table is starting), the server stops. A
  // headless game plays faster than real time: it is held still meanwhile, so that the server is
  // surely gone before the visit ends.
  bool started = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!started && std::chrono::steady_clock::now() < until) {
    std::ifstream lines(serverLog);
    const std::string text((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
    started = text.find("POST /play/getRoomBallDataByIds") != std::string::npos;
    if (!started) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(game, SIGSTOP);
  ASSERT_TRUE(started);
  const int port = server->Port();
  EXPECT_EQ(server->Stop(), 0);
  ::kill(game, SIGCONT);
  int status = 0;
  ::waitpid(game, &status, 0);
  std::ifstream in(log);
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  const json after = Read("after.json");
  EXPECT_EQ(after["scene"], "Hall");
  EXPECT_NE(after.dump().find("The server did not answer"), std::string::npos) << "the notice is shown";

  // The server is back on the same address and database; the game starts again and does nothing
  // but wait in the hall.
  const json end = Read("end.json");
  const int32_t roomId = end["room"]["id"];
  server = std::make_unique<ServerProcess>(storage, dir / "server2.log", port);
  {
    const json before = server->Status();
    for (const auto& room : before["rooms"]) {
      if (room["id"] == roomId) {
        ASSERT_EQ(room["visits"], 0) << "the visit cannot have reached the server yet";
      }
    }
  }
  const std::string again = dir / "again.jsonl";
  std::ofstream(again) << "{\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 30}\n"
                          "{\"op\": \"wait\", \"seconds\": 2.0}\n"
                          "{\"op\": \"quit\"}\n";
  const auto second = TestSupport::RunProcess({CUEHALL_BINARY, "--headless", "--data-dir", dir / "a", "--server",
                                               server->Url(), "--script", again, "--frames", "400000"});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  json shown;
  const json page = server->Status();
  for (const auto& room : page["rooms"]) {
    if (room["id"] == roomId) shown = room;
  }
  ASSERT_TRUE(shown.is_object()) << "room " << roomId << " is not on the server's page: " << page.dump();
  EXPECT_EQ(shown["visits"], 1) << shown.dump();
  EXPECT_EQ(shown["lastName"], "Ada Stone") << shown.dump();
  EXPECT_EQ(shown["remindBall"], end["room"]["remindBall"]) << shown.dump();
  EXPECT_EQ(shown["state"], end["room"]["state"]) << shown.dump();
}

INSTANTIATE_TEST_SUITE_P(Storage, OnlineVisit, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
