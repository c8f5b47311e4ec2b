/*
 * Pins down the JSON text in which room, ball, login and ranking records travel, comparing exact
 * strings where key order matters. Records are written to ordered_json and dumped; most are then
 * parsed as plain json and read back, so writer and reader are checked against each other as well
 * as against literal text. Input of the wrong kind has to end in RecordJson::Error. The tests
 * share no state and can run in any order.
 */
#include "wire/RecordJson.h"
#include "wire/GetMsg.h"
#include "server/IServerOperation.h"
#include "wire/RankUserDataModel.h"
#include "wire/RoomBallModel.h"
#include "wire/RoomInfoMsgModel.h"
#include "wire/RoomModel.h"
#include "wire/SendLoginMsgModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(RoomModel, TravelsWithItsFieldsInOrderAndTheStateAsItsNumber) {
  const auto fresh = RoomModel::CreateOriginalModel(4);
  // ordered_json keeps keys in the order they were inserted, so the dump shows the writer's own
  // order; plain json would sort them and hide a change.
  EXPECT_EQ(ordered_json(*fresh).dump(),
            R"({"id":4,"lastPlayerID":-1,"mvpPlayerID":0,"mvpBallCount":0,"allPlayer":null,"state":1,)"
            R"("overTime":0,"remindBall":15,"nowColor":-1,"foul":0})");

  RoomModel played = *fresh;
  played.lastPlayerID = 1;
  played.mvpPlayerID = 7;
  played.mvpBallCount = 3;
  played.allPlayer = std::vector<int32_t>{7, 1};
  played.state = RoomModel::State::Over;
  // Needs more than 32 bits, so the round trip below fails if the time is narrowed on the way.
  played.overTime = 1700000000123;
  played.remindBall = 0;
  played.nowColor = 4;
  played.foul = 12;
  // A snapshot: later changes to played.state do not reach it, so the read-back is compared with
  // the Over state.
  const ordered_json written = played;
  EXPECT_EQ(written["state"], 9);
  played.state = RoomModel::State::Lock;
  EXPECT_EQ(ordered_json(played)["state"], 2);
  played.state = RoomModel::State::Over;
  const auto read = json::parse(written.dump()).get<RoomModel>();
  EXPECT_EQ(ordered_json(read), written);
}

TEST(RoomModel, AbsentKeysKeepTheFreshValuesAndWrongKindsAreRefused) {
  // An explicit null reads like a missing key: lastPlayerID comes out as -1, the fresh value.
  const auto sparse = json::parse(R"({"id":3,"allPlayer":null,"lastPlayerID":null})").get<RoomModel>();
  EXPECT_EQ(ordered_json(sparse), ordered_json(*RoomModel::CreateOriginalModel(3)));

  // 4294967296 is 2^32, which would become 0 if cut to 32 bits. State numbers have gaps, so 0 and
  // 3 are refused although 1, 2 and 9 are valid.
  for (const char* text :
       {R"([])", R"({"id":"3"})", R"({"id":1.5})", R"({"state":3})", R"({"state":0})", R"({"state":"Unlock"})",
        R"({"allPlayer":[1,"2"]})", R"({"overTime":0.5})", R"({"foul":true})", R"({"remindBall":4294967296})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW((void)json::parse(text).get<RoomModel>(), RecordJson::Error);
  }
}

TEST(RoomBallModel, ARackIsSixteenRecordsWithTheCueBallLast) {
  const auto rack = RackRecords();
  ASSERT_EQ(rack.size(), 16u);
  EXPECT_EQ(rack.front()->index, 1);
  EXPECT_EQ(rack[14]->index, 15);
  EXPECT_EQ(rack.back()->index, -1);
  EXPECT_TRUE(IsWholeRack(rack));

  auto short_ = RackRecords();
  short_.pop_back();
  auto swapped = RackRecords();
  std::swap(swapped[0], swapped[1]);
  auto withHole = RackRecords();
  withHole[3] = nullptr;
  // Count, order and null entries all matter: 15 records, balls 1 and 2 exchanged, a null in slot
  // 3 and an empty rack are each refused.
  for (const auto& bad : {short_, swapped, withHole, RoomBallModels{}}) EXPECT_FALSE(IsWholeRack(bad));

  // These values are exact in binary, so the comparisons need no tolerance.
  RoomBallModel ball{9, true, glm::vec3(1.5f, 0.25f, -2.0f), glm::quat(0.5f, 0.5f, 0.5f, 0.5f)};
  const ordered_json written = ball;
  EXPECT_EQ(
      written.dump(),
      R"({"index":9,"pocketed":true,"pos":{"x":1.5,"y":0.25,"z":-2.0},"rotate":{"x":0.5,"y":0.5,"z":0.5,"w":0.5}})");
  const auto read = json::parse(written.dump()).get<RoomBallModel>();
  EXPECT_EQ(ordered_json(read), written);
  EXPECT_EQ(glm::quat(read.rotate), glm::quat(0.5f, 0.5f, 0.5f, 0.5f));

  for (const char* text : {R"("ball")", R"({"index":"9"})", R"({"pocketed":1})", R"({"pos":[1,2,3]})",
                           R"({"pos":{"x":true}})", R"({"rotate":{"w":"1"}})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW((void)json::parse(text).get<RoomBallModel>(), RecordJson::Error);
  }
}

TEST(ServerMessages, LoginRoomQueryRankingAndEnvelopeKeys) {
  const SendLoginMsgModel login(3, "", "A", "rdo", ",", "");
  EXPECT_EQ(ordered_json(login).dump(),
            R"({"authType":3,"uniqId":"","firstName":"A","lastName":"rdo","email":",","profileUrl":""})");

  EXPECT_EQ(ordered_json(RoomInfoMsgModel(5, true)).dump(), R"({"roomId":5,"isLock":1})");
  EXPECT_EQ(RoomInfoMsgModel(5, false).isLock, 0);

  // Keys in mixed case still find their fields, and the unknown key extra is ignored.
  const auto entry = json::parse(R"({"USERID":12,"name":"Bo","ProfileURL":"p.png","score":40,"Ranking":2,"extra":1})")
                         .get<RankUserDataModel>();
  EXPECT_EQ(entry.UserId, 12);
  EXPECT_EQ(entry.Name, "Bo");
  EXPECT_EQ(entry.ProfileUrl, "p.png");
  EXPECT_EQ(entry.Score, 40);
  EXPECT_EQ(entry.Ranking, 2);
  EXPECT_EQ(json::parse(ordered_json(entry).dump()).get<RankUserDataModel>().Name, "Bo");
  EXPECT_THROW((void)json::parse(R"({"score":"high"})").get<RankUserDataModel>(), RecordJson::Error);

  EXPECT_STREQ(GetMsg::code, "code");
  EXPECT_STREQ(GetMsgModel::msg, "msg");
  EXPECT_STREQ(GetMsgModel::data, "data");
}

TEST(EProtocol, NamesItsCodesAndNumbersTheRest) {
  EXPECT_EQ(ProtocolName(EProtocol::GetRoom), "GetRoom");
  EXPECT_EQ(static_cast<int32_t>(EProtocol::GetRoom), 131077);
  EXPECT_EQ(ProtocolName(EProtocol::GetRankUserList), "GetRankUserList");
  // 0x20009 is 131072 + 9 = 131081; a code without a name comes out as its decimal number.
  EXPECT_EQ(ProtocolName(static_cast<EProtocol>(0x20009)), "131081");
}

}  // namespace
