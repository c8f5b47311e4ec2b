// A visit's replay through a real cuehall-server: player A plays a visit and watches it from its
// result (twice, the second time closing the game in the middle), the server stores the visit once
// with its rack and replay, and player B watches it from the versus screen and ends on that rack,
// ball by ball. A replay the server hands out damaged is refused with its line, without a crash.
#include "support/Process.h"
#include "support/ServerProcess.h"
#include "support/TestSupport.h"
#include "webapi/Database.h"
#include "wire/ReplayRecord.h"
#include "wire/RoomBallModel.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace {

using nlohmann::json;

std::string Op(const std::string& body) { return "{" + body + "}\n"; }

class OnlineReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<TestSupport::ServerProcess>(std::vector<std::string>{"--db", Db()});
  }
  std::string Db() const { return dir / "server.sqlite3"; }
  TestSupport::ProcessResult Play(const std::string& who, const std::string& script) {
    return TestSupport::PlayScript(CUEHALL_BINARY, dir / (who + ".jsonl"), script, dir / who, 400000,
                                   {"--server", server->Url()});
  }
  std::string Dump(const std::string& name) { return Op("\"op\": \"dump\", \"path\": \"" + (dir / name) + "\""); }
  json Read(const std::string& name) { return json::parse(std::ifstream(dir / name)); }
  /// One value of the server's database, as text.
  std::string Stored(const std::string& sql) {
    std::string value;
    WebApi::OpenSqlite(Db())->Transact(false, [&](WebApi::Session& s) {
      const auto rows = s.Exec(sql);
      if (!rows.empty() && rows[0][0]) value = *rows[0][0];
    });
    return value;
  }
  void Change(const std::string& sql, const WebApi::Params& params = {}) {
    WebApi::OpenSqlite(Db())->Transact(true, [&](WebApi::Session& s) { s.Exec(sql, params); });
  }
  /// Enters room `roomId` from the hall and presses "Watch the last visit" on its versus screen.
  std::string EnterAndWatch(int32_t roomId) {
    return Op(R"("op": "wait_scene", "scene": "Hall")") +
           Op("\"op\": \"enter_room\", \"id\": " + std::to_string(roomId) + ", \"expect\": \"enter\"") +
           Op(R"("op": "wait_view", "view": "LoadMatchUIView")") +
           // The blocker of the room's request stays up a moment; the show lasts two seconds.
           Op(R"("op": "wait", "seconds": 0.3)") + Op(R"("op": "click", "path": "LoadMatchUIView/matchView/watchLastVisit")");
  }

  TestSupport::TempDir dir;
  std::unique_ptr<TestSupport::ServerProcess> server;
};

TEST_F(OnlineReplay, TheLastVisitIsStoredOnceWithItsReplayAndWatchedOnTheRackTheServerKeeps) {
  // A: a visit of one deliberate miss (the computer breaks his fresh room first), watched from
  // its result; watched again and the game closed in the middle of it.
  const std::string visit =
      Op(R"("op": "enter_room", "expect": "enter")") + Op(R"("op": "wait_scene", "scene": "Game")") +
      Op(R"("op": "wait", "seconds": 1.0)") + Op(R"("op": "shoot", "timeout": 300)") +
      Op(R"("op": "wait_view", "view": "PZLSettlementUIView", "timeout": 120)") + Op(R"("op": "wait", "seconds": 1.5)") +
      Dump("a-end.json") + Op(R"("op": "click", "path": "PZLSettlementUIView/BG/watch")") +
      Op(R"("op": "wait_view", "view": "Ended", "timeout": 300)") +
      Op(R"("op": "wait_view", "view": "PZLSettlementUIView", "timeout": 10)") + Op(R"("op": "wait", "seconds": 0.1)") +
      Dump("a-watched.json") + Op(R"("op": "click", "path": "PZLSettlementUIView/BG/watch")") +
      Op(R"("op": "wait", "seconds": 0.5)") + Op(R"("op": "quit")");
  // The computer can end a fresh rack before A's turn (about one in three): then A takes the
  // next fresh room, as a player would.
  json aEnd;
  for (int room = 0; room < 8; ++room) {
    const std::string start = room == 0 ? TestSupport::LoginScript("Ada Stone") : Op(R"("op": "wait_scene", "scene": "Hall")");
    const auto a = Play("a", start + visit);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    aEnd = Read("a-end.json");
    if (aEnd["room"]["state"] != 9) break;
  }
  ASSERT_NE(aEnd["room"]["state"], 9) << "the computer ended every rack A entered";
  const int32_t roomId = aEnd["room"]["id"];
  const json aWatched = Read("a-watched.json");
  EXPECT_EQ(aWatched["balls"], aEnd["balls"]) << "the table stands as the visit left it";
  EXPECT_EQ(aWatched["views"], aEnd["views"]) << "the result comes back as it was";
  EXPECT_EQ(aWatched["player"]["coin"], aEnd["player"]["coin"]);

  // A's next start delivers whatever was still pending: the server has the visit once.
  const auto again = Play("a", Op(R"("op": "wait_scene", "scene": "Hall")") + Op(R"("op": "wait", "seconds": 2.0)") +
                                   Dump("a-again.json") + Op(R"("op": "quit")"));
  ASSERT_EQ(again.exitCode, 0) << again.output;
  const std::string room = "FROM rooms WHERE id = " + std::to_string(roomId);
  EXPECT_EQ(Stored("SELECT visits " + room), "1");
  EXPECT_EQ(Read("a-again.json")["player"]["coin"], aEnd["player"]["coin"]) << "paid once";

  // The replay the server serves for the room is A's visit, ending on the rack it stores.
  httplib::Client http("127.0.0.1", server->Port());
  const auto answer = http.Get("/play/getRoomReplay?roomId=" + std::to_string(roomId));
  ASSERT_TRUE(answer && answer->status == 200);
  const json replay = json::parse(answer->body)["data"]["replay"];
  ASSERT_TRUE(replay.is_string()) << answer->body;
  EXPECT_EQ(replay.get<std::string>(), Stored("SELECT record FROM replays WHERE room = " + std::to_string(roomId)));
  ReplayRecordModel record;
  ASSERT_EQ(ReplayFromText(replay.get<std::string>(), record), ReplayReadResult::Ok);
  EXPECT_EQ(record.shooter, "Ada Stone");
  ASSERT_FALSE(record.shots.empty());
  RoomBallModels rack;
  for (const auto& ball : json::parse(Stored("SELECT rack " + room))) rack.push_back(std::make_shared<RoomBallModel>(ball.get<RoomBallModel>()));
  ASSERT_EQ(rack.size(), 16u);
  EXPECT_EQ(record.shots.back().rackAfter, RackDigest(rack)) << "the record's last shot left the stored rack";

  // B watches it from the versus screen, sped up, and ends on that rack.
  const auto b = Play("b", TestSupport::LoginScript("Bo Reyes") + EnterAndWatch(roomId) +
                               Op(R"("op": "wait_view", "view": "VisitWatchView", "timeout": 10)") +
                               Op(R"("op": "click", "path": "VisitWatchView/Strip/Fast")") +
                               Op(R"("op": "wait_view", "view": "Ended", "timeout": 300)") + Dump("b-watched.json") +
                               Op(R"("op": "wait_view", "view": "LoadMatchUIView", "timeout": 10)") + Op(R"("op": "quit")"));
  ASSERT_EQ(b.exitCode, 0) << b.output;
  EXPECT_EQ(b.output.find("other than recorded"), std::string::npos) << b.output;
  const json watched = Read("b-watched.json");
  ASSERT_EQ(watched["balls"].size(), 16u);
  for (const auto& stored : rack) {
    const json* shown = nullptr;
    for (const auto& ball : watched["balls"]) {
      if (ball["index"] == stored->index) shown = &ball;
    }
    ASSERT_NE(shown, nullptr) << "ball " << stored->index;
    EXPECT_EQ((*shown)["pocketed"].get<bool>(), stored->pocketed) << "ball " << stored->index;
    if (stored->pocketed) continue;
    EXPECT_EQ((*shown)["x"].get<float>(), stored->pos.x) << "ball " << stored->index;
    EXPECT_EQ((*shown)["z"].get<float>(), stored->pos.z) << "ball " << stored->index;
  }

  // The server hands the replay out damaged: an altered byte, half of it. The player reads the
  // line and is back on the versus screen.
  const std::string good = replay.get<std::string>();
  std::string altered = good;
  altered[altered.size() / 2] = altered[altered.size() / 2] == '0' ? '1' : '0';
  for (const std::string& damaged : {altered, good.substr(0, good.size() / 2)}) {
    SCOPED_TRACE(damaged.size());
    Change("UPDATE replays SET record = $1 WHERE room = " + std::to_string(roomId), {WebApi::P(damaged)});
    // Free again for B, as his lock's time would leave it.
    Change("UPDATE rooms SET state = 1, lock_holder = -1 WHERE id = " + std::to_string(roomId));
    const auto c = Play("b", EnterAndWatch(roomId) + Op(R"("op": "wait_view", "view": "PopUpsOK", "timeout": 10)") +
                                 Dump("c-refused.json") + Op(R"("op": "click", "path": "PopUpsOK/Root/Card/OK")") +
                                 Op(R"("op": "wait", "seconds": 0.3)") + Dump("c-after.json") + Op(R"("op": "quit")"));
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_NE(Read("c-refused.json")["views"].dump().find("This replay could not be read"), std::string::npos);
    const json after = Read("c-after.json");
    EXPECT_NE(after["views"].dump().find("LoadMatchUIView"), std::string::npos) << "back on the versus screen";
    EXPECT_EQ(after["views"].dump().find("VisitWatchView"), std::string::npos) << "nothing played";
  }
  EXPECT_EQ(server->Stop(), 0);
}

}  // namespace
