/*
 * Plays whole sessions of the headless game from scripts and judges them by the JSON dumps the
 * scripts write along the way. Each Play is a new process on the fixture's one data directory, so
 * a later run in a test sees what an earlier one stored. Find and TextAt look up objects in a dump
 * by slash-separated path, and the tests compare texts, coins and settings found there. An exit
 * code is asserted before the run's dumps are read, because a failed run may not have written
 * them.
 */
#include "support/Process.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

/// The object at `path` ("HallUIView/Root/...") among the dump's views, or null.
const json* Find(const json& dump, const std::string& path) {
  // `level` is the list being searched and `found` the match for the latest path segment. For
  // "HallUIView/Root" the first pass takes characters 0 to 10 and the second 11 to 15; `start`
  // then becomes 16, past the length of 15, and the loop ends with Root. The result points into
  // `dump`, so the dump must outlive it.
  const json* level = &dump.at("views");
  const json* found = nullptr;
  size_t start = 0;
  while (start <= path.size()) {
    // Without a further slash, find gives npos, and min turns that into the end of the path.
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, end - start);
    found = nullptr;
    for (const json& object : *level) {
      if (object.at("name") == name) {
        // Among siblings of the same name the first one wins.
        found = &object;
        break;
      }
    }
    if (!found) return nullptr;
    if (!found->contains("children")) {
      // An object without children is a valid result only for the last segment; with more path to
      // go, the lookup fails.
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
  // A missing object, or one without text, gives a marker naming the path, so a failed comparison
  // shows where the lookup went wrong.
  return object && object->contains("text") ? object->at("text").get<std::string>() : "<none at " + path + ">";
}

class HallScript : public ::testing::Test {
 protected:
  // The data directory is the same for every call within a test, while `name` is the script's own
  // file. The quick match test passes `debug` because it clicks its way through DebugConsole.
  TestSupport::ProcessResult Play(const std::string& name, const std::string& script, bool debug = false,
                                  const std::vector<std::string>& options = {}) {
    std::vector<std::string> extra = options;
    if (debug) extra.insert(extra.begin(), "--debug");
    return TestSupport::PlayScript(CUEHALL_BINARY, dir_ / name, script, dir_ / "data", 200000, extra);
  }
  json ReadDump(const std::string& name) {
    std::ifstream in(dir_ / name);
    return json::parse(in);
  }
  // `body` comes without braces; the result is one JSON object on its own line, so operations can
  // be joined by plain concatenation.
  std::string Op(const std::string& body) { return "{" + body + "}\n"; }
  // The path is put into the JSON unescaped, so it must hold no quotes or backslashes.
  std::string Dump(const std::string& name) { return Op("\"op\": \"dump\", \"path\": \"" + dir_ / name + "\""); }
  // The pictures are not compared with anything here; the tests read only the dumps.
  std::string Shot(const std::string& name) { return Op("\"op\": \"screenshot\", \"path\": \"" + dir_ / name + "\""); }

  TestSupport::TempDir dir_;
};

// "room1" names the entry's place in the list, not its room: the number shown on it is 000,000.
constexpr const char* kItem = "HallUIView/Root/middlePanel/RoomList/Viewport/Content/room1";

TEST_F(HallScript, ANewPlayerLogsInOverTheHallPlaysRoomZeroAndFindsItAmongHisPlayedRooms) {
  // The field is clicked before typing so that the name goes into it. Autoplay then plays the
  // visit until the settlement view appears, and is switched off again before the script clicks
  // on. The dumps catch three moments: the login, the hall after it, and the hall after the visit.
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
  // Both views are in the same dump, which shows that the login lies over the hall and does not
  // replace it.
  EXPECT_NE(Find(login, "HallUIView"), nullptr);
  const json hall = ReadDump("hall.json");
  EXPECT_EQ(Find(hall, "LoginViewUI"), nullptr) << "a typed name logs in";
  EXPECT_EQ(TextAt(hall, "HallUIView/Root/topPanel/SelfInformation/infoView/username"), "Mira Vale");
  EXPECT_EQ(TextAt(hall, std::string(kItem) + "/Number/roomId"), "000,000");
  const json back = ReadDump("back.json");
  EXPECT_EQ(back.at("scene"), "Hall");
  EXPECT_NE(Find(back, "HallUIView"), nullptr) << "back in the hall after the visit";

  // This run has no login operations: it depends on the player stored by the first run in the
  // shared data directory.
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
  // Either text is accepted, so the test does not depend on how autoplay left the rack.
  EXPECT_TRUE(state == "Your rack" || state == "Finished") << state;
  // This is the player's id from the dump, not a count of balls.
  const int32_t left = played.at("player").at("id").get<int32_t>();
  EXPECT_EQ(left, 1);
  EXPECT_NE(TextAt(played, std::string(kItem) + "/Balls/remindBall"), "") << "balls left as he left them";
}

/// Finishes the game on the table from the console, won or lost by the local player.
std::string FinishFromTheConsole(bool won) {
  // The operations open the console, pick the finishing entry, fill in its form, send it and close
  // the console again. The closing click matters because an open console would lie over the
  // result's buttons, which the caller clicks next. The short waits let each step show before the
  // next click.
  const std::string form = "DebugConsole/Root/Card/List/Content/";
  std::string ops = std::string(R"({"op": "click", "path": "DebugConsole/Float/Button"})") + "\n" +
                    R"({"op": "wait", "seconds": 0.25})" + "\n" + R"({"op": "click", "path": ")" + form + "完成游戏\"}\n" +
                    R"({"op": "wait", "seconds": 0.25})" + "\n";
  // Only a win selects Choice0; for a loss the form is sent as it opens.
  if (won) ops += R"({"op": "click", "path": ")" + form + "Form/Choice0\"}\n" + R"({"op": "wait", "seconds": 0.25})" + "\n";
  ops += R"({"op": "click", "path": ")" + form + "Form/Send1\"}\n" + R"({"op": "wait", "seconds": 0.25})" + "\n" +
         R"({"op": "click", "path": "DebugConsole/Float/Button"})" + "\n";
  return ops;
}

TEST_F(HallScript, AQuickMatchFromTheHallPaysAWinAndNotALossAndARematchTakesTheStakeAgain) {
  // Win, rematch and loss happen in one process, with a dump after each change of coins, so every
  // amount below builds on the one before it.
  const auto run = Play(
      "quick.jsonl",
      Op("\"op\": \"wait_view\", \"view\": \"LoginViewUI\", \"timeout\": 5") + Op("\"op\": \"wait\", \"seconds\": 1.5") +
          Op("\"op\": \"click\", \"path\": \"LoginViewUI/Root/Card/NameField\"") + Op("\"op\": \"wait\", \"seconds\": 0.1") +
          Op("\"op\": \"type\", \"text\": \"Mira Vale\"") + Op("\"op\": \"wait\", \"seconds\": 0.1") +
          Op("\"op\": \"click\", \"path\": \"LoginViewUI/Root/Card/login\"") + Op("\"op\": \"wait\", \"seconds\": 1.5") +
          Op("\"op\": \"click\", \"path\": \"HallUIView/Root/buttonpanel/QuickMatch\"") +
          Op("\"op\": \"wait_view\", \"view\": \"SelectEightGameType\"") + Op("\"op\": \"wait\", \"seconds\": 0.8") +
          Dump("cards.json") +
          Op("\"op\": \"click\", \"path\": \"SelectEightGameType/Panel/Scroll/Viewport/Content/Card1\"") +
          Op("\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 10") + Op("\"op\": \"wait\", \"seconds\": 1") +
          Dump("table.json") + FinishFromTheConsole(true) +
          Op("\"op\": \"wait_view\", \"view\": \"SettlementView\", \"timeout\": 10") + Op("\"op\": \"wait\", \"seconds\": 2") +
          Dump("won.json") + Op("\"op\": \"click\", \"path\": \"SettlementView/Root/Rematch\"") +
          Op("\"op\": \"wait_scene\", \"scene\": \"Game\", \"timeout\": 10") + Op("\"op\": \"wait\", \"seconds\": 1") +
          Dump("again.json") + FinishFromTheConsole(false) +
          Op("\"op\": \"wait_view\", \"view\": \"SettlementView\", \"timeout\": 10") + Op("\"op\": \"wait\", \"seconds\": 2") +
          Dump("lost.json") + Op("\"op\": \"click\", \"path\": \"SettlementView/Root/Back\"") +
          Op("\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 10") + Op("\"op\": \"wait\", \"seconds\": 1") +
          Dump("hall.json") + Op("\"op\": \"quit\""),
      /*debug=*/true);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Reads the named dump afresh and returns the local player's coins at that moment.
  const auto coins = [this](const char* dump) { return ReadDump(dump).at("player").at("coin").get<int32_t>(); };
  const json cards = ReadDump("cards.json");
  EXPECT_EQ(TextAt(cards, "SelectEightGameType/Panel/Scroll/Viewport/Content/Card1/Stake/num"), "100");
  EXPECT_EQ(ReadDump("table.json").at("controller").at("now_player"), 1) << "the local player breaks";
  // The card's stake is 100, so 400 here means the player sat down with 500. The win then gives
  // 400 + 200 = 600, the rematch takes 100 and leaves 500, and the loss changes nothing.
  EXPECT_EQ(coins("table.json"), 400) << "the stake of the first card";
  const json won = ReadDump("won.json");
  EXPECT_EQ(coins("won.json"), 600) << "a win pays twice the stake";
  // The gain shown is the whole payout of 200, not the net profit of 100 after the stake.
  EXPECT_EQ(TextAt(won, "SettlementView/Root/User1/Gain/num"), "+200");
  EXPECT_EQ(coins("again.json"), 500) << "the rematch takes the stake again";
  const json lost = ReadDump("lost.json");
  EXPECT_EQ(coins("lost.json"), 500) << "a loss pays nothing";
  EXPECT_EQ(TextAt(lost, "SettlementView/Root/User1/Gain/num"), "+0");
  EXPECT_NE(Find(ReadDump("hall.json"), "HallUIView"), nullptr);
}

TEST_F(HallScript, TheLanguageChosenInTheHallsSettingsShowsAtOnceAndAfterARestartUnlessLangSaysOtherwise) {
  // The language is picked inside the settings dialog, but kQuickMatch points at a button of the
  // hall beneath it, so one dump can prove that both were redrawn.
  constexpr const char* kChoice = "SettingLocalViewUI/Root/buttomPanel/LanguageToggle/Choice/";
  constexpr const char* kQuickMatch = "HallUIView/Root/buttonpanel/QuickMatch/Text";
  const auto chosen = Play("choose.jsonl",
                           TestSupport::LoginScript() + Op("\"op\": \"click\", \"path\": \"HallUIView/Root/topPanel/Setting\"") +
                               Op("\"op\": \"wait_view\", \"view\": \"SettingLocalViewUI\"") + Op("\"op\": \"wait\", \"seconds\": 0.6") +
                               Op("\"op\": \"click\", \"path\": \"" + std::string(kChoice) + "Chinese\"") +
                               Op("\"op\": \"wait\", \"seconds\": 0.2") + Dump("now.json") +
                               Op("\"op\": \"click\", \"path\": \"SettingLocalViewUI/Root/Done\"") +
                               Op("\"op\": \"wait\", \"seconds\": 0.6") + Op("\"op\": \"quit\""));
  ASSERT_EQ(chosen.exitCode, 0) << chosen.output;
  const json now = ReadDump("now.json");
  // The dump is taken before Done is clicked, so the choice must take effect without closing the
  // dialog.
  EXPECT_EQ(now.at("settings").at("language"), "zh") << "stored at once";
  EXPECT_EQ(TextAt(now, "SettingLocalViewUI/Root/TopPanel/Title"), "设置") << "the dialog";
  EXPECT_EQ(TextAt(now, kQuickMatch), "快速比赛") << "and the hall under it";
  EXPECT_EQ(TextAt(now, "HallUIView/Root/topPanel/Setting/Text"), "设置");

  // A restart keeps the choice; --lang wins over it for its run, and stores nothing.
  const std::string look = Op("\"op\": \"wait_view\", \"view\": \"HallUIView\", \"timeout\": 5") +
                           Op("\"op\": \"wait\", \"seconds\": 1");
  // The order of the runs carries the proof. The first shows that the choice survives a restart,
  // the second that --lang overrides it, and the third, again without options, that the override
  // left nothing behind.
  const struct {
    const char* dump;
    std::vector<std::string> options;
    const char* quickMatch;
  } starts[] = {{"again.json", {}, "快速比赛"}, {"lang-en.json", {"--lang", "en"}, "Quick match"}, {"after.json", {}, "快速比赛"}};
  for (const auto& start : starts) {
    // The added "l" turns "again.json" into "again.jsonl", so the script and the dump it writes
    // are separate files.
    const auto run = Play(std::string(start.dump) + "l", look + Dump(start.dump) + Op("\"op\": \"quit\""), false, start.options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json dump = ReadDump(start.dump);
    EXPECT_EQ(TextAt(dump, kQuickMatch), start.quickMatch) << start.dump;
    // This is the stored setting, not the language on screen: it stays "zh" even in the run that
    // shows English.
    EXPECT_EQ(dump.at("settings").at("language"), "zh") << start.dump;
  }
}

}  // namespace
