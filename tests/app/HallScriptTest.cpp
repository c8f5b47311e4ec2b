#include "support/Process.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using nlohmann::json;

/// The object at `path` ("HallUIView/Root/...") among the dump's views, or null.
const json* Find(const json& dump, const std::string& path) {
  const json* level = &dump.at("views");
  const json* found = nullptr;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, end - start);
    found = nullptr;
    for (const json& object : *level) {
      if (object.at("name") == name) {
        found = &object;
        break;
      }
    }
    if (!found) return nullptr;
    if (!found->contains("children")) {
      if (end < path.size()) return nullptr;
      break;
    }
    level = &found->at("children");
    start = end + 1;
  }
  return found;
}

std::string TextAt(const json& dump, const std::string& path) {
  const json* object = Find(dump, path);
  return object && object->contains("text") ? object->at("text").get<std::string>() : "<none at " + path + ">";
}

class HallScript : public ::testing::Test {
 protected:
  TestSupport::ProcessResult Play(const std::string& name, const std::string& script) {
    const std::string path = dir_ / name;
    std::ofstream(path) << script;
    return TestSupport::RunProcess({CUEHALL_BINARY, "--headless", "--data-dir", dir_ / "data", "--frames", "200000",
                                    "--script", path});
  }
  json ReadDump(const std::string& name) {
    std::ifstream in(dir_ / name);
    return json::parse(in);
  }
  std::string Op(const std::string& body) { return "{" + body + "}\n"; }
  std::string Dump(const std::string& name) { return Op("\"op\": \"dump\", \"path\": \"" + dir_ / name + "\""); }
  std::string Shot(const std::string& name) { return Op("\"op\": \"screenshot\", \"path\": \"" + dir_ / name + "\""); }

  TestSupport::TempDir dir_;
};

constexpr const char* kItem = "HallUIView/Root/middlePanel/RoomList/Viewport/Content/room1";

TEST_F(HallScript, ANewPlayerLogsInOverTheHallPlaysRoomZeroAndFindsItAmongHisPlayedRooms) {
  const auto first = Play(
      "first.jsonl",
      Op("\"op\": \"wait_view\", \"view\": \"LoginViewUI\", \"timeout\": 5") +
          Op("\"op\": \"wait\", \"seconds\": 1.5") + Dump("login.json") +
          Op("\"op\": \"click\", \"path\": \"LoginViewUI/Root/Card/NameField\"") + Op("\"op\": \"wait\", \"seconds\": 0.1") +
          Op("\"op\": \"type\", \"text\": \"Mira Vale\"") + Op("\"op\": \"wait\", \"seconds\": 0.1") +
          Op("\"op\": \"click\", \"path\": \"LoginViewUI/Root/Card/login\"") + Op("\"op\": \"wait\", \"seconds\": 1.5") +
          Dump("hall.json") + Shot("hall.png") +
          Op("\"op\": \"click\", \"path\": \"" + std::string(kItem) + "/intoRoom\"") +
          Op("\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 10") +
          Op("\"op\": \"autoplay\"") + Op("\"op\": \"wait_view\", \"view\": \"PZLSettlementUIView\", \"timeout\": 900") +
          Op("\"op\": \"autoplay\", \"on\": false") + Op("\"op\": \"wait\", \"seconds\": 0.5") +
          Op("\"op\": \"wait\", \"seconds\": 1.5") +
          Op("\"op\": \"click\", \"path\": \"PZLSettlementUIView/BG/continue\"") +
          Op("\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 10") + Op("\"op\": \"wait\", \"seconds\": 2") +
          Dump("back.json") + Op("\"op\": \"quit\""));
  ASSERT_EQ(first.exitCode, 0) << first.output;

  const json login = ReadDump("login.json");
  ASSERT_NE(Find(login, "LoginViewUI"), nullptr) << "the login over the hall";
  EXPECT_NE(Find(login, "HallUIView"), nullptr);
  const json hall = ReadDump("hall.json");
  EXPECT_EQ(Find(hall, "LoginViewUI"), nullptr) << "a typed name logs in";
  EXPECT_EQ(TextAt(hall, "HallUIView/Root/topPanel/SelfInformation/infoView/username"), "Mira Vale");
  EXPECT_EQ(TextAt(hall, std::string(kItem) + "/Number/roomId"), "000,000");
  const json back = ReadDump("back.json");
  EXPECT_EQ(back.at("scene"), "Hall");
  EXPECT_NE(Find(back, "HallUIView"), nullptr) << "back in the hall after the visit";

  const auto second = Play("second.jsonl",
                           Op("\"op\": \"wait_view\", \"view\": \"HallUIView\", \"timeout\": 5") +
                               Op("\"op\": \"wait\", \"seconds\": 1.5") +
                               Op("\"op\": \"click\", \"path\": \"HallUIView/Root/middlePanel/btn/oldRoom\"") +
                               Op("\"op\": \"wait\", \"seconds\": 2.5") + Dump("played.json") + Shot("played.png") +
                               Op("\"op\": \"quit\""));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const json played = ReadDump("played.json");
  EXPECT_EQ(Find(played, "LoginViewUI"), nullptr) << "no login at the second start";
  EXPECT_EQ(TextAt(played, std::string(kItem) + "/Number/roomId"), "000,000");
  const std::string state = TextAt(played, std::string(kItem) + "/intoRoom/Text");
  EXPECT_TRUE(state == "Your rack" || state == "Finished") << state;
  const int32_t left = played.at("player").at("id").get<int32_t>();
  EXPECT_EQ(left, 1);
  EXPECT_NE(TextAt(played, std::string(kItem) + "/Balls/remindBall"), "") << "balls left as he left them";
}

}  // namespace
