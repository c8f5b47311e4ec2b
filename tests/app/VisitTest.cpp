/*
 * Runs the built program as a separate process, feeds it a script of JSON operations and checks
 * the JSON state it dumps on the way. A test joins operations and Dump lines into one script,
 * hands it to Play, checks the exit code, and only then loads the dumps with Read. TextIn and Node
 * search the view tree inside a dump. Successive Play calls in a test share a data directory
 * unless told otherwise, so a second run meets the rooms, racks and player that the first one
 * stored. That carry-over is what two of the tests examine, while the third compares two runs kept
 * apart.
 */
#include "engine/prefs/Preferences.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using nlohmann::json;

/// Room visits end to end: the real program from an empty data directory, played by scripts.
class Visit : public ::testing::Test {
 protected:
  // Runs one script to its end. The default `data` keeps state from one call to the next within a
  // test; a different name gives the run a directory of its own and so a fresh record.
  TestSupport::ProcessResult Play(const std::string& script, const std::string& data = "data") {
    return TestSupport::PlayScript(CUEHALL_BINARY, dir_ / "script.jsonl", script, dir_ / data, 200000);
  }
  // Builds one script line, newline included, so it can be joined between other operations. The
  // path goes into the JSON text unescaped, so `name` must not hold quotes or backslashes.
  std::string Dump(const std::string& name) { return "{\"op\": \"dump\", \"path\": \"" + (dir_ / name) + "\"}\n"; }
  // Parsing throws when the dump is absent or cut short, which is why the tests check the exit
  // code of the run before reading what it wrote.
  json Read(const std::string& name) {
    std::ifstream in(dir_ / name);
    return json::parse(in);
  }
  /// The text of the first text node called `name` in the open views.
  static std::string TextIn(const json& node, const std::string& name) {
    // The object check comes first because value() throws on an array, and the search starts at
    // the `views` array. A node with the right name but no text is not a match; its children are
    // still searched.
    if (node.is_object() && node.value("name", "") == name && node.contains("text")) return node["text"];
    // An array is walked as it is and an object through its `children`. Anything else, such as a
    // null passed on from Node, has no children and yields "".
    const json* children = node.is_array() ? &node : (node.contains("children") ? &node["children"] : nullptr);
    if (!children) return "";
    for (const auto& child : *children) {
      // An empty result counts as not found, so a matching node whose text is empty does not stop
      // the search: a later sibling with text wins.
      const std::string found = TextIn(child, name);
      if (!found.empty()) return found;
    }
    return "";
  }

  /// The first node called `name` in the open views (null when there is none).
  static json Node(const json& node, const std::string& name) {
    // The parent is tested before its children, so the outermost match on the first matching
    // branch is returned, as a copy of its whole subtree. Tests narrow a search this way, by
    // calling TextIn on the panel found here.
    if (node.is_object() && node.value("name", "") == name) return node;
    const json* children = node.is_array() ? &node : (node.contains("children") ? &node["children"] : nullptr);
    // nullptr becomes a JSON null, the value callers test with is_null().
    if (!children) return nullptr;
    for (const auto& child : *children) {
      json found = Node(child, name);
      if (!found.is_null()) return found;
    }
    return nullptr;
  }

  // GoogleTest builds a new fixture for each test, so no stored room or dump passes from one test
  // to another. Scripts, dumps and data directories lie side by side in here.
  TestSupport::TempDir dir_;
};

// Goes in front of a script that starts on an empty data directory. Later runs on the same
// directory leave it out, because the player is already stored.
const std::string kLogin = TestSupport::LoginScript();

// Four dumps follow the first visit: after login, at the start, at game over and back in the hall.
// The second run then checks what those left behind, so values from `over` and `room0` are still
// compared at the very end.
TEST_F(Visit, ARoomIsPlayedWrittenBackAndNotOfferedToItsLastVisitorAgain) {
  // First run: log in, take room 0 against the computer, play until the local player's miss.
  auto first = Play(std::string(kLogin) + Dump("login.json") +
                    "{\"op\": \"enter_room\", \"id\": 0, \"expect\": \"enter\"}\n"
                    "{\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 15}\n"
                    "{\"op\": \"wait\", \"seconds\": 1.2}\n" + Dump("start.json") +
                    "{\"op\": \"autoplay\"}\n"
                    "{\"op\": \"wait_view\", \"view\": \"PZLSettlementUIView\", \"timeout\": 900}\n"
                    "{\"op\": \"wait\", \"seconds\": 1.2}\n" + Dump("over.json") +
                    "{\"op\": \"wait\", \"seconds\": 1.5}\n"
                    "{\"op\": \"click\", \"path\": \"PZLSettlementUIView/BG/continue\"}\n"
                    "{\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 5}\n" + Dump("back.json") +
                    "{\"op\": \"quit\"}\n");
  // A failed run stops the test here with the program's output, since the dumps below may not have
  // been written.
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const json login = Read("login.json");
  EXPECT_EQ(login["player"]["id"], 1);
  EXPECT_EQ(login["player"]["name"], "Mira Okafor");

  const json start = Read("start.json");
  EXPECT_EQ(start["room"]["id"], 0);
  // The size must be asserted, not just expected: indexing a const JSON array past its end is
  // undefined behaviour, and the next line reads element 1.
  ASSERT_EQ(start["participants"].size(), 2u);
  EXPECT_EQ(start["participants"][1]["id"], 0) << "a new room is played against the computer";
  EXPECT_EQ(start["controller"]["first_fire"], true) << "and the computer breaks";
  EXPECT_EQ(start["controller"]["now_player"], 0);

  const json over = Read("over.json");
  EXPECT_EQ(over["controller"]["state"], 3);
  EXPECT_EQ(over["room"]["lastPlayerID"], 1);
  // Asserted for the same reason: operator[] on a const JSON object requires the key to exist.
  ASSERT_TRUE(over["server"].contains("GetRoomBall_Key_0")) << "the rack is stored at game over";
  EXPECT_EQ(over["server"]["GetRoomBall_Key_0"].size(), 16u);
  // With the rack, the room record as the visit left it: a close before Continue loses nothing.
  EXPECT_EQ(over["server"]["GetRoomList_Key"][0]["state"], 1);
  EXPECT_EQ(over["server"]["GetRoomList_Key"][0]["lastPlayerID"], 1);
  EXPECT_FALSE(over["server"].contains("PENDING_VISIT_KEY")) << "stored, no longer pending";

  const json back = Read("back.json");
  // Kept as a copy of the whole record, so that the second run can be compared with it field for
  // field.
  const json room0 = back["server"]["GetRoomList_Key"][0];
  EXPECT_EQ(room0["state"], 1) << "leaving uploads the room, free again";
  EXPECT_EQ(room0["lastPlayerID"], 1);
  EXPECT_EQ(room0["allPlayer"], json::array({1}));
  // Compared with the live room at game over: going through the result view and back to the hall
  // must not change it.
  EXPECT_EQ(room0["remindBall"], over["room"]["remindBall"]);
  EXPECT_NE(room0["foul"], 0) << "the next visit continues this rack";

  // Second run: no login; room 0 is refused to its last visitor and handed back; a fresh room
  // can be entered, and left through the pause menu.
  auto second = Play("{\"op\": \"wait_scene\", \"scene\": \"Hall\"}\n"
                     "{\"op\": \"wait\", \"seconds\": 0.5}\n" + Dump("hall.json") +
                     "{\"op\": \"enter_room\", \"id\": 0, \"expect\": \"own_last_visit\"}\n"
                     "{\"op\": \"wait_view\", \"view\": \"PopUpsOK\"}\n" + Dump("refused.json") +
                     "{\"op\": \"click\", \"path\": \"PopUpsOK/Root/Card/OK\"}\n"
                     "{\"op\": \"enter_room\", \"expect\": \"enter\"}\n"
                     "{\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 15}\n"
                     "{\"op\": \"wait\", \"seconds\": 1.5}\n" + Dump("fresh.json") +
                     "{\"op\": \"click\", \"path\": \"GameMainUIViewNew/BG/Pause\"}\n"
                     "{\"op\": \"wait_view\", \"view\": \"SuspendUI\"}\n"
                     "{\"op\": \"wait\", \"seconds\": 0.5}\n"
                     "{\"op\": \"click\", \"path\": \"SuspendUI/Root/Card/Exit\"}\n"
                     "{\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 5}\n" + Dump("left.json") +
                     "{\"op\": \"quit\"}\n");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const json hall = Read("hall.json");
  // The login view must not be open, which shows that the first run's player was taken up from
  // storage.
  for (const auto& view : hall["views"]) EXPECT_NE(view["name"], "LoginViewUI");
  const json refused = Read("refused.json");
  EXPECT_EQ(TextIn(Node(refused["views"], "PopUpsOK"), "Message"),
            "You left this rack last — wait for another player to take it on");
  // The second enter_room gives no id, so the program picks the room. Room 0 was just refused to
  // this player, so the pick has to be room 1.
  EXPECT_EQ(Read("fresh.json")["room"]["id"], 1) << "the device's player gets a room he may enter";
  const json left = Read("left.json");
  EXPECT_EQ(left["server"]["GetRoomList_Key"][0], room0) << "room 0 stays as the first run left it";
  EXPECT_EQ(left["server"]["GetRoomBall_Key_0"], over["server"]["GetRoomBall_Key_0"]);
  EXPECT_EQ(left["server"]["GetRoomList_Key"][1]["state"], 1) << "leaving through the pause menu frees room 1";
}

// Between the two runs the test edits the stored room list, which stands in for a visit by
// somebody else. Without that edit room 0 would be refused with own_last_visit, as in the test
// above.
TEST_F(Visit, AVisitContinuesTheRackTheLastVisitorLeft) {
  auto first = Play(std::string(kLogin) + "{\"op\": \"enter_room\", \"id\": 0, \"expect\": \"enter\"}\n"
                    "{\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 15}\n"
                    "{\"op\": \"autoplay\"}\n"
                    "{\"op\": \"wait_view\", \"view\": \"PZLSettlementUIView\", \"timeout\": 900}\n"
                    "{\"op\": \"wait\", \"seconds\": 1.5}\n"
                    "{\"op\": \"click\", \"path\": \"PZLSettlementUIView/BG/continue\"}\n"
                    "{\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 5}\n"
                    "{\"op\": \"quit\"}\n");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // Another device's player (id 7) made the last visit.
  json rack;
  {
    // The inner block lets go of the preferences before the second run opens the same file, while
    // `rack` is declared outside it to last until the comparison.
    auto prefs = Engine::Preferences::Open(dir_.Path() / "data" / "prefs.sqlite3");
    json rooms = json::parse(prefs->GetString("GetRoomList_Key"));
    rooms[0]["lastPlayerID"] = 7;
    prefs->SetString("GetRoomList_Key", rooms.dump());
    // Taken before the second run, so the comparison is with the rack as the first visit left it,
    // whatever the second run stores.
    rack = json::parse(prefs->GetString("GetRoomBall_Key_0"));
  }
  auto second = Play("{\"op\": \"wait_scene\", \"scene\": \"Hall\"}\n"
                     "{\"op\": \"enter_room\", \"id\": 0, \"expect\": \"enter\"}\n"
                     "{\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 15}\n"
                     "{\"op\": \"wait\", \"seconds\": 1.5}\n" + Dump("continued.json") + "{\"op\": \"quit\"}\n");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const json continued = Read("continued.json");
  EXPECT_EQ(continued["controller"]["first_fire"], false) << "no break on a played rack";
  EXPECT_EQ(continued["controller"]["now_player"], 1) << "the local player shoots first";
  ASSERT_EQ(continued["participants"].size(), 2u);
  const json opponent = continued["participants"][1];
  EXPECT_EQ(opponent["id"], 7);
  // The scoreboard shows the last visitor as the server describes him.
  EXPECT_EQ(TextIn(Node(continued["views"], "LeftUserPanel"), "Name"), "Mira Okafor");
  const json right = Node(continued["views"], "RightAIPanel");
  EXPECT_EQ(TextIn(right, "Name"), opponent["name"].get<std::string>());
  EXPECT_EQ(TextIn(right, "Value"), std::to_string(opponent["level"].get<int>()));
  // Every ball where the stored rack has it.
  for (const auto& stored : rack) {
    SCOPED_TRACE(stored.dump());
    for (const auto& ball : continued["balls"]) {
      // Balls are paired by `index`, so the two lists may be in different orders.
      if (ball["index"] != stored["index"]) continue;
      EXPECT_EQ(ball["pocketed"], stored["pocketed"]);
      // A pocketed ball has no position worth comparing. For the others a small tolerance applies:
      // 0.50000 against 0.50005 passes, against 0.50020 it fails.
      if (!stored["pocketed"].get<bool>()) {
        EXPECT_NEAR(ball["x"].get<double>(), stored["pos"]["x"].get<double>(), 1e-4);
        EXPECT_NEAR(ball["z"].get<double>(), stored["pos"]["z"].get<double>(), 1e-4);
      }
    }
  }
}

TEST_F(Visit, TheComputersTurnPlayedFastEndsTheVisitOnTheSameRackAndTheResultSaysWhy) {
  // The same visit twice from a fresh record: once watched, once with Space held through the
  // computer's turns (more frames to a shown frame).
  const auto visit = [&](const std::string& data, bool fast) {
    // `data` names both the run's directory and its dumps, so "fast" gives the directory fast,
    // fast-turn.json and fast.json, and neither run overwrites the other's results. Space goes
    // down before autoplay starts and is not released.
    auto run = Play(std::string(kLogin) + "{\"op\": \"enter_room\", \"id\": 0, \"expect\": \"enter\"}\n"
                    "{\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 15}\n" +
                    (fast ? "{\"op\": \"key_down\", \"key\": \"Space\"}\n" : "") +
                    "{\"op\": \"autoplay\"}\n"
                    "{\"op\": \"wait\", \"seconds\": 1.5}\n" + Dump(data + "-turn.json") +
                    "{\"op\": \"wait_view\", \"view\": \"PZLSettlementUIView\", \"timeout\": 900}\n"
                    "{\"op\": \"wait\", \"seconds\": 0.5}\n" + Dump(data + ".json") + "{\"op\": \"quit\"}\n",
                    data);
    // EXPECT is needed here: ASSERT returns without a value, which does not compile in a lambda
    // that returns json.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return Read(data + ".json");
  };
  const json watched = visit("watched", false);
  const json fast = visit("fast", true);
  EXPECT_EQ(Read("watched-turn.json")["speed"], 1);
  const int speed = Read("fast-turn.json")["speed"];
  EXPECT_TRUE(speed == 4 || speed == 64) << speed << ": four frames to a shown frame while balls run, 64 while the "
                                                    "computer aims or the balls settle";
  // Confirms that the speed above was sampled during the computer's turn.
  EXPECT_EQ(Read("fast-turn.json")["controller"]["now_player"], 0);
  ASSERT_TRUE(watched["server"].contains("GetRoomBall_Key_0"));
  // Comparing the dumped text leaves no tolerance: the numbers must match to the last digit.
  // Speeding up may therefore change only how many frames are shown, not how the balls are
  // simulated.
  EXPECT_EQ(fast["server"]["GetRoomBall_Key_0"].dump(), watched["server"]["GetRoomBall_Key_0"].dump());
  EXPECT_EQ(fast["balls"].dump(), watched["balls"].dump());

  // The result names the reason the visit ended.
  const std::string reason = TextIn(Node(watched["views"], "PZLSettlementUIView"), "reason");
  // rfind with position 0 is a prefix test: it looks only at the start, so any foul text after
  // "Foul: " is accepted.
  EXPECT_TRUE(reason == "Missed — no ball of yours went in" || reason.rfind("Foul: ", 0) == 0 ||
              reason == "The black went down early: the rack is lost" || reason == "Rack cleared: you potted the black")
      << reason;
}

}  // namespace
