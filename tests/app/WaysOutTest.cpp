/*
 * Drives the real program by script to check how a player enters and leaves a table from places
 * other than the hall. Play can start the program directly in a named scene. The dumps are read
 * back after the run, and Question picks the open question's message out of one. A start that
 * needs a known player takes two runs on the same data directory: one to log in and quit, then the
 * one under test.
 */
#include "support/Process.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using nlohmann::json;

/// Ways out of the table, and ways onto it, in the real program driven by scripts.
class WaysOut : public ::testing::Test {
 protected:
  // With an empty `scene` no option is passed and the program starts as usual. The data directory
  // is the same for each call, so a login made in one run holds in the next.
  TestSupport::ProcessResult Play(const std::string& script, const std::string& scene = "") {
    std::vector<std::string> options;
    if (!scene.empty()) options = {"--scene", scene};
    return TestSupport::PlayScript(CUEHALL_BINARY, dir_ / "script.jsonl", script, dir_ / "data", 20000, options);
  }
  std::string Dump(const std::string& name) { return "{\"op\": \"dump\", \"path\": \"" + (dir_ / name) + "\"}\n"; }
  json Read(const std::string& name) {
    std::ifstream in(dir_ / name);
    return json::parse(in);
  }
  /// The first node called `name` in `node`'s tree (null when there is none).
  static json Node(const json& node, const std::string& name) {
    if (node.is_object() && node.value("name", "") == name) return node;
    const json* children = node.is_array() ? &node : (node.contains("children") ? &node["children"] : nullptr);
    if (!children) return nullptr;
    for (const auto& child : *children) {
      json found = Node(child, name);
      if (!found.is_null()) return found;
    }
    return nullptr;
  }
  /// The question box's message in a dump, or "" when no question is open.
  static std::string Question(const json& dump) {
    // The calls nest without a check in between: when PopUpsOKNO is not open the inner one returns
    // null, and searching null gives null again.
    const json message = Node(Node(dump["views"], "PopUpsOKNO"), "Message");
    // value() throws on a null, so the closed case is answered first.
    return message.is_null() ? "" : message.value("text", "");
  }

  TestSupport::TempDir dir_;
};

// A complete script, ending in quit, to be played as a run of its own rather than put in front of
// another.
const std::string kLogin = TestSupport::LoginScript() + "{\"op\": \"quit\"}\n";

TEST_F(WaysOut, ARoomEnteredFromTheSecondRoomPanelIsPlayedAsFromTheHallAndCanBeLeft) {
  // Starting in RoomPanel goes past the login, so the player has to be stored beforehand.
  ASSERT_EQ(Play(kLogin).exitCode, 0);
  const auto run = Play(
      "{\"op\": \"wait\", \"seconds\": 1.5}\n"  // the panel's room list
      "{\"op\": \"click\", \"path\": \"MainInterface/middlePanel/refreshRoom/Viewport/Content/room/state\"}\n"
      "{\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 5}\n"
      "{\"op\": \"wait\", \"seconds\": 1.5}\n" + Dump("table.json") +
      "{\"op\": \"key\", \"key\": \"Escape\"}\n"
      "{\"op\": \"wait\", \"seconds\": 0.5}\n" + Dump("back.json") +
      "{\"op\": \"key\", \"key\": \"Escape\"}\n"
      "{\"op\": \"wait\", \"seconds\": 0.5}\n"
      "{\"op\": \"key\", \"key\": \"E\"}\n"
      "{\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 5}\n" + Dump("hall.json") +
      "{\"op\": \"quit\"}\n",
      "RoomPanel");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const json table = Read("table.json");
  EXPECT_EQ(table["room"]["id"], 0);
  ASSERT_EQ(table["participants"].size(), 2u);
  EXPECT_EQ(table["participants"][0]["id"], 1);
  EXPECT_EQ(table["controller"]["now_player"], 0) << "the computer breaks a fresh room";
  EXPECT_FALSE(Node(table["views"], "GameMainUIViewNew").is_null()) << "the in-game view with its HUD";
  EXPECT_EQ(Node(Node(table["views"], "LeftUserPanel"), "Name").value("text", ""), "Mira Okafor");

  // The first Escape at the table raised this question. The script presses Escape once more before
  // E, and E then leads to the hall instead of ending the program.
  EXPECT_EQ(Question(Read("back.json")), "Quit the game?");
  const json hall = Read("hall.json");
  EXPECT_EQ(hall["server"]["GetRoomList_Key"][0]["state"], 1) << "E left the visit: the room is free again";
  EXPECT_FALSE(Node(hall["views"], "HallUIView").is_null());
}

// The script has no quit operation, so a clean exit has to come from the click on OK.
TEST_F(WaysOut, TheBackKeyOnAStandAloneTableAsksBeforeQuitting) {
  const auto run = Play(
      "{\"op\": \"wait\", \"seconds\": 0.5}\n"
      "{\"op\": \"key\", \"key\": \"Escape\"}\n"
      "{\"op\": \"wait_view\", \"view\": \"PopUpsOKNO\", \"timeout\": 2}\n"
      "{\"op\": \"wait\", \"seconds\": 0.5}\n" + Dump("asked.json") +
      "{\"op\": \"click\", \"path\": \"PopUpsOKNO/Root/Card/OK\"}\n"
      "{\"op\": \"wait\", \"seconds\": 5}\n"
      "{\"op\": \"dump\", \"path\": \"" + (dir_ / "not-reached.json") + "\"}\n",
      "Table");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Question(Read("asked.json")), "Quit the game?");
  // The dump comes after a five-second wait that follows the click. Its file would exist only if
  // the program had carried on with the script after the answer.
  EXPECT_FALSE(std::ifstream(dir_ / "not-reached.json").good()) << "yes quits";
}

}  // namespace
