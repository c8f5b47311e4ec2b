/*
 * Runs the cuehall binary on small JSON-lines scripts and judges each run by its exit code, its
 * output and the JSON dumps it wrote on the way. A test hands its script to the fixture, which
 * starts the game directly in the Table scene, and then parses the dumps by name from the test's
 * temporary directory. The free helpers search the view tree of such a dump. The exit code is
 * asserted before a dump is read in the runs that should succeed, because a run that stopped early
 * may have left no dump to parse.
 */
#include "support/Process.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using nlohmann::json;

/// The text of the first node called `name` in the dump's views ("" when there is none).
std::string TextAt(const json& node, const std::string& name) {
  // A namesake without text does not end the search: its own children are tried next.
  if (node.is_object() && node.value("name", "") == name && node.contains("text")) return node["text"];
  // The same function takes three shapes: an array is walked itself, a whole dump through "views",
  // a single node through "children". Anything else is a leaf.
  const json* children = node.is_array() ? &node : (node.contains("views") ? &node["views"] : (node.contains("children") ? &node["children"] : nullptr));
  if (!children) return "";
  for (const auto& child : *children) {
    const std::string found = TextAt(child, name);
    // An empty string stands for a miss, so a match whose text is empty is passed over in favour
    // of a later namesake.
    if (!found.empty()) return found;
  }
  return "";
}

/// The first node called `name` in the dump's views (null when there is none).
json NodeAt(const json& node, const std::string& name) {
  if (node.is_object() && node.value("name", "") == name) return node;
  // The descent is depth first in listed order, so with several namesakes the one in the earliest
  // branch wins, however deep it lies.
  const json* children = node.is_array() ? &node : (node.contains("views") ? &node["views"] : (node.contains("children") ? &node["children"] : nullptr));
  if (!children) return nullptr;
  for (const auto& child : *children) {
    json found = NodeAt(child, name);
    if (!found.is_null()) return found;
  }
  return nullptr;
}

/// Whether the first node called `name` in the dump's views is active.
bool Active(const json& node, const std::string& name) {
  // An inactive match returns false just as a miss does, so the caller's loop goes on to the next
  // siblings and an active namesake there still gives true.
  if (node.is_object() && node.value("name", "") == name) return node.value("active", false);
  const json* children = node.is_array() ? &node : (node.contains("views") ? &node["views"] : (node.contains("children") ? &node["children"] : nullptr));
  if (!children) return false;
  for (const auto& child : *children) {
    if (Active(child, name)) return true;
  }
  return false;
}

/// The names of the open views in a dump (each view is listed as its object tree), but the testers'
/// console, which a debug build always shows.
json ViewNames(const json& dump) {
  // The order of the dump is kept, and the tests compare whole arrays, so an extra view or a
  // changed order fails them.
  json names = json::array();
  for (const auto& view : dump.at("views")) {
    if (view.at("name") != "DebugConsole") names.push_back(view.at("name"));
  }
  return names;
}

class Script : public ::testing::Test {
 protected:
  // Calls within one test use the same script path and data directory. The default of 3000 frames
  // suits short scripts; a test that plays a whole rack passes more.
  TestSupport::ProcessResult Play(const std::string& script, int frames = 3000) {
    return TestSupport::PlayScript(CUEHALL_BINARY, dir_ / "script.jsonl", script, dir_ / "data", frames,
                                   {"--scene", "Table"});
  }
  json ReadDump(const std::string& name) {
    std::ifstream in(dir_ / name);
    // Parsing a missing or empty dump throws, which GoogleTest reports as a failure of the test.
    return json::parse(in);
  }
  TestSupport::TempDir dir_;
};

TEST_F(Script, AimsByDraggingShootsAndTheDumpShowsTheBallsMoved) {
  const std::string dumpBefore = dir_ / "before.json";
  const std::string dumpAfter = dir_ / "after.json";
  const auto result = Play(
      "{\"op\": \"wait\", \"seconds\": 0.2}\n"
      "{\"op\": \"dump\", \"path\": \"" + dumpBefore + "\"}\n"
      "{\"op\": \"drag\", \"from\": [300, 500], \"to\": [330, 540], \"seconds\": 0.3}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "aimed.json" + "\"}\n"
      "{\"op\": \"autoplay\"}\n"
      "{\"op\": \"wait_idle\", \"timeout\": 30}\n"
      "{\"op\": \"dump\", \"path\": \"" + dumpAfter + "\"}\n"
      "{\"op\": \"quit\"}\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const json before = ReadDump("before.json");
  const json after = ReadDump("after.json");
  EXPECT_EQ(before["scene"], "Table");
  EXPECT_EQ(before["controller"]["state"], 0);
  EXPECT_EQ(before["balls"].size(), 16u);
  ASSERT_EQ(after["balls"].size(), 16u) << "pocketed balls are listed too";
  int moved = 0;
  for (size_t i = 0; i < after["balls"].size(); ++i) {
    const json& a = after["balls"][i];
    // A pocketed ball counts as moved without a look at its position, since it was on the table
    // before the break.
    if (a["pocketed"].get<bool>()) {
      ++moved;
      continue;
    }
    // Balls are paired by index, not by their place in the list, so the count does not depend on
    // both dumps listing them in the same order.
    for (const json& b : before["balls"]) {
      if (b["index"] == a["index"] && (std::abs(b["x"].get<double>() - a["x"].get<double>()) > 0.01 ||
                                       std::abs(b["z"].get<double>() - a["z"].get<double>()) > 0.01)) {
        ++moved;
      }
    }
  }
  EXPECT_GT(moved, 3) << "wait_idle waited for the break the autoplay was about to fire: " << after.dump();
  const json aimed = ReadDump("aimed.json");
  // The cross product of the two headings is the sine of the angle between them, so 0.01 is a turn
  // of about 0.6 degrees. The sign is dropped below because either direction will do.
  const double turn = before["cue"]["forward"][0].get<double>() * aimed["cue"]["forward"][1].get<double>() -
                      before["cue"]["forward"][1].get<double>() * aimed["cue"]["forward"][0].get<double>();
  EXPECT_GT(std::abs(turn), 0.01) << "dragging on the table turned the cue";
  EXPECT_NE(after["controller"]["state"], 1) << "the shot was judged";
}

TEST_F(Script, PullingThePowerSliderDownAndLettingGoShoots) {
  // Screen y grows upwards, so pulling down goes from 560 to 300. The wait after the release is
  // short on purpose of the check below: the shot must still be running when the dump is taken.
  const auto result = Play(
      "{\"op\": \"wait\", \"seconds\": 0.5}\n"
      "{\"op\": \"drag\", \"from\": [34, 560], \"to\": [34, 300], \"seconds\": 0.4}\n"
      "{\"op\": \"wait\", \"seconds\": 0.3}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "fired.json" + "\"}\n"
      "{\"op\": \"quit\"}\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const json fired = ReadDump("fired.json");
  EXPECT_EQ(fired["controller"]["state"], 1) << "the release fired the cue ball";
  // The cue ball is taken as the last entry, and the index check that follows confirms it before
  // its position is used.
  const json& white = fired["balls"].back();
  EXPECT_EQ(white["index"], -1);
  EXPECT_LT(white["z"].get<double>(), 5.5) << "the cue ball left its spot";
}

TEST_F(Script, AGamePlayedToTheEndShowsTheWinnerAndPlayAgainStartsTheNext) {
  // Autoplay is switched off before Play Again is clicked; left on, it could fire in the new game,
  // which is expected to be still waiting for its first shot. A whole rack needs far more than the
  // default frames.
  const auto result = Play(
      "{\"op\": \"autoplay\"}\n"
      "{\"op\": \"wait_view\", \"view\": \"GameOverCard\", \"timeout\": 600}\n"
      "{\"op\": \"autoplay\", \"on\": false}\n"
      "{\"op\": \"wait\", \"seconds\": 1}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "over.json" + "\"}\n"
      "{\"op\": \"click\", \"path\": \"GameHUD/GameOverCard/Root/Card/PlayAgain\"}\n"
      "{\"op\": \"wait\", \"seconds\": 0.5}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "again.json" + "\"}\n"
      "{\"op\": \"quit\"}\n",
      60 * 1000);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const json over = ReadDump("over.json");
  EXPECT_EQ(over["controller"]["state"], 3) << "the final rack stays in view under the card";
  // The texts are looked up inside the card alone, so a "Title" in another view cannot be picked
  // up instead.
  const json card = NodeAt(over, "GameOverCard");
  const std::string winner = TextAt(card, "Winner");
  // Autoplay decides the rack, so either side may win and both lines are accepted.
  EXPECT_TRUE(winner == "You win the rack!" || winner == "Ardo Penn wins the rack") << winner;
  EXPECT_EQ(TextAt(card, "Title"), "Rack over");
  EXPECT_TRUE(Active(card, "PlayAgain") && Active(card, "Quit"));

  const json again = ReadDump("again.json");
  EXPECT_EQ(again["controller"]["state"], 0) << "a new game";
  EXPECT_EQ(again["controller"]["first_fire"], true);
  EXPECT_FALSE(Active(again, "GameOverCard")) << "the card is gone";
  // A failed find gives npos, the largest size_t, which is not below the output's size, so this
  // also fails when the line is absent.
  EXPECT_LT(result.output.find("rack over, won by "), result.output.size());
}

TEST_F(Script, TheAimWheelTurnsTheCueByAFixedAnglePerPixelAndATapAimsAtABall) {
  const auto shot = [&](const std::string& name) { return "{\"op\": \"dump\", \"path\": \"" + dir_ / name + "\"}\n"; };
  // One run makes all the moves, and each dump is both the end of one move and the start of the
  // next, so the order of the steps matters to the angles computed below.
  const auto result = Play(
      "{\"op\": \"wait\", \"seconds\": 0.3}\n" + shot("a.json") +
      // 100 pixels up the wheel, slowly and then fast.
      "{\"op\": \"drag\", \"from\": [102, 250], \"to\": [102, 350], \"seconds\": 1.0}\n"
      "{\"op\": \"wait\", \"seconds\": 0.05}\n" + shot("b.json") +
      "{\"op\": \"drag\", \"from\": [102, 250], \"to\": [102, 350], \"seconds\": 0.05}\n"
      "{\"op\": \"wait\", \"seconds\": 0.05}\n" + shot("c.json") +
      "{\"op\": \"key\", \"key\": \"Right\"}\n"
      "{\"op\": \"wait\", \"seconds\": 0.05}\n" + shot("d.json") +
      "{\"op\": \"key_down\", \"key\": \"Shift\"}\n"
      "{\"op\": \"key\", \"key\": \"Right\"}\n"
      "{\"op\": \"wait\", \"seconds\": 0.05}\n"
      "{\"op\": \"key_up\", \"key\": \"Shift\"}\n" + shot("e.json") +
      // The rack's apex, ball 1, where the table draws it.
      "{\"op\": \"tap\", \"x\": 863, \"y\": 352}\n"
      "{\"op\": \"wait\", \"seconds\": 0.1}\n" + shot("f.json") +
      "{\"op\": \"quit\"}\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto heading = [&](const std::string& name) {
    const json cue = ReadDump(name)["cue"];
    // The angle is measured from the z axis towards x: a forward of (0, 1) is 0 degrees and (1, 0)
    // is 90.
    return std::atan2(cue["forward"][0].get<double>(), cue["forward"][1].get<double>()) * 180.0 / M_PI;
  };
  // The difference is folded into -180 to 180, so a turn across the seam stays small: from 179 to
  // -179 is -358, which becomes 2.
  const auto turn = [](double from, double to) { return std::remainder(to - from, 360.0); };
  const double slow = turn(heading("a.json"), heading("b.json"));
  const double quick = turn(heading("b.json"), heading("c.json"));
  const double fine = turn(heading("c.json"), heading("d.json"));
  const double coarse = turn(heading("d.json"), heading("e.json"));
  EXPECT_NEAR(std::abs(slow), 5.0, 0.01) << "0.05 degrees a pixel";
  // Signed values are compared here, so the fast drag must match the slow one in direction as well
  // as in size.
  EXPECT_NEAR(quick, slow, 0.01) << "whatever the speed of the drag";
  EXPECT_NEAR(std::abs(fine), 0.05, 0.001) << "an arrow key: one fine step";
  EXPECT_NEAR(std::abs(coarse), 1.0, 0.001) << "with Shift: a coarse step";
  EXPECT_GT(fine * coarse, 0.0) << "both presses turn the same way";

  // The tap turns the cue straight at ball 1's centre: the guide sends it on along that line.
  const json f = ReadDump("f.json");
  const json& cue = f["cue"];
  json white, one;
  for (const auto& ball : f["balls"]) {
    if (ball["index"] == -1) white = ball;
    if (ball["index"] == 1) one = ball;
  }
  const double dx = one["x"].get<double>() - white["x"].get<double>();
  const double dz = one["z"].get<double>() - white["z"].get<double>();
  const double length = std::hypot(dx, dz);
  EXPECT_NEAR(cue["forward"][0].get<double>(), dx / length, 1e-5);
  EXPECT_NEAR(cue["forward"][1].get<double>(), dz / length, 1e-5);
  EXPECT_EQ(cue["target_ball"], 1);
  const double tx = cue["target_vec"][0].get<double>(), tz = cue["target_vec"][1].get<double>();
  // Cross product over the target vector's length: how far ball 1's offset from the cue ball
  // strays sideways from the guide's direction, zero when the two are parallel.
  EXPECT_NEAR((tx * dz - tz * dx) / std::hypot(tx, tz), 0.0, 1e-4) << "the object ball goes on along the line";
  // Parallel could also mean pointing backwards; the positive dot product rules that out.
  EXPECT_GT(tx * dx + tz * dz, 0.0);
}

TEST_F(Script, AnUnreadableRecordIsKeptAsideSaidOnScreenAndTheGameStartsAfresh) {
  std::filesystem::create_directories(dir_.Path() / "data");
  const auto file = dir_.Path() / "data" / "prefs.sqlite3";
  // A real database begins with "SQLite format 3", so this header is wrong in its last character
  // and the rest is filler.
  const std::string garbage = "SQLite format 2" + std::string(3000, '\x7f');
  // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
  // before the game starts.
  std::ofstream(file, std::ios::binary) << garbage;
  const auto result = Play(
      "{\"op\": \"wait_view\", \"view\": \"PopUpsOK\", \"timeout\": 2}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "notice.json" + "\"}\n"
      "{\"op\": \"click\", \"path\": \"PopUpsOK/Root/Card/OK\"}\n"
      "{\"op\": \"wait\", \"seconds\": 0.5}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "playing.json" + "\"}\n"
      "{\"op\": \"quit\"}\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path() / "data")) {
    // rfind from position 0 is a test for the prefix; whatever follows it in the copy's name is
    // left open.
    if (entry.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) copies.push_back(entry.path());
  }
  ASSERT_EQ(copies.size(), 1u);
  std::ifstream copy(copies[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), garbage) << "kept as it was found";
  EXPECT_NE(result.output.find(copies[0].string()), std::string::npos) << "the log names the copy: " << result.output;
  const json notice = ReadDump("notice.json");
  EXPECT_EQ(ViewNames(notice), json::array({"GameHUD", "PopUpsOK"}));
  EXPECT_EQ(notice["player"]["coin"], 500) << "a first-run record";
  EXPECT_EQ(ViewNames(ReadDump("playing.json")), json::array({"GameHUD"}));
}

TEST_F(Script, AFailedWaitEndsTheRunNamingWhatWasAwaited) {
  // The game starts in Table and nothing leads to Hall, so the wait must run out. The script has
  // no quit, so the failed wait has to end the run.
  const auto result = Play("{\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 0.5}\n");
  EXPECT_NE(result.exitCode, 0);
  const std::string awaited = "waiting for scene 'Hall'";
  const size_t at = result.output.find(awaited);
  ASSERT_NE(at, std::string::npos) << result.output;
  // The second search starts one character after the first hit, so it finds only a repeat.
  EXPECT_EQ(result.output.find(awaited, at + 1), std::string::npos) << "said once: " << result.output;
}

TEST_F(Script, AClickFindsItsTargetUnderUIRootOrFailsNamingThePath) {
  const auto good = Play(
      "{\"op\": \"wait\", \"seconds\": 0.3}\n"
      "{\"op\": \"click\", \"path\": \"GameHUD/PowerSlider\"}\n"
      "{\"op\": \"wait\", \"seconds\": 0.1}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "clicked.json" + "\"}\n"
      "{\"op\": \"quit\"}\n");
  ASSERT_EQ(good.exitCode, 0) << good.output;
  EXPECT_EQ(ViewNames(ReadDump("clicked.json")), json::array({"GameHUD"}));
  // No wait comes first here, and the message must give the full path, with UIRoot put in front of
  // what the script wrote.
  const auto bad = Play("{\"op\": \"click\", \"path\": \"GameHUD/NoSuchButton\"}\n");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.output.find("no active object at UIRoot/GameHUD/NoSuchButton"), std::string::npos) << bad.output;
}

TEST_F(Script, ABadScriptIsRefusedWithItsLine) {
  // The first line is valid, so the reported number 2 shows that lines are counted from one.
  const auto result = Play("{\"op\": \"wait\", \"seconds\": 0.1}\nnot json\n");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.output.find("script.jsonl:2"), std::string::npos) << result.output;
  // This line is valid JSON, so it is the op's name that must be refused, not the syntax.
  const auto unknown = Play("{\"op\": \"fly\"}\n");
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_NE(unknown.output.find("unknown op 'fly'"), std::string::npos) << unknown.output;
}

}  // namespace
