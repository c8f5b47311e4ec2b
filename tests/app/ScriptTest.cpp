/*
 * Drives the headless binary in its Table scene with scripts of one JSON op per line, and judges
 * each run by its exit code, its printed output and the JSON dumps it wrote. Script, dumps and
 * game data live in the fixture's temporary directory, which is new for each test. A test that
 * plays twice overwrites the script but keeps the game data. Dumps are read after the exit code is
 * asserted, as a failed run may have left none.
 */
#include "support/Process.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using nlohmann::json;

/// The names of the open views in a dump (each view is listed as its object tree).
json ViewNames(const json& dump) {
  // Starts as an array so that a dump without views gives [] and not null, which would not equal
  // an empty array.
  json names = json::array();
  for (const auto& view : dump.at("views")) names.push_back(view.at("name"));
  return names;
}

class Script : public ::testing::Test {
 protected:
  // The frame count is the upper limit of the run; a quit op ends it sooner. A script that needs
  // more game time must raise it.
  TestSupport::ProcessResult Play(const std::string& script, int frames = 3000) {
    const std::string path = dir_ / "script.jsonl";
    // The stream closes at the end of this statement, so the script is complete on disk before the
    // process starts.
    std::ofstream(path) << script;
    return TestSupport::RunProcess({CUEHALL_BINARY, "--headless", "--scene", "Table", "--data-dir", dir_ / "data",
                                    "--frames", std::to_string(frames), "--script", path});
  }
  json ReadDump(const std::string& name) {
    std::ifstream in(dir_ / name);
    return json::parse(in);
  }
  TestSupport::TempDir dir_;
};

// Takes three dumps: at rest, after the drag and after the shot. The first two give the turn of
// the cue, the first and last give the balls that moved.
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
  // A ball counts as moved when it is pocketed or lies more than 0.01 away in x or z. Pocketed
  // balls skip the comparison, so none is counted twice.
  int moved = 0;
  for (size_t i = 0; i < after["balls"].size(); ++i) {
    const json& a = after["balls"][i];
    if (a["pocketed"].get<bool>()) {
      ++moved;
      continue;
    }
    // Balls are paired by their index field, so the order of the two lists does not matter.
    for (const json& b : before["balls"]) {
      if (b["index"] == a["index"] && (std::abs(b["x"].get<double>() - a["x"].get<double>()) > 0.01 ||
                                       std::abs(b["z"].get<double>() - a["z"].get<double>()) > 0.01)) {
        ++moved;
      }
    }
  }
  EXPECT_GT(moved, 3) << "wait_idle waited for the break the autoplay was about to fire: " << after.dump();
  const json aimed = ReadDump("aimed.json");
  // Cross product of the two headings: 0 when the direction is unchanged, and for unit vectors the
  // sine of the angle between them, so 0.01 is about 0.6 degrees. The check takes the absolute
  // value because either way of turning will do.
  const double turn = before["cue"]["forward"][0].get<double>() * aimed["cue"]["forward"][1].get<double>() -
                      before["cue"]["forward"][1].get<double>() * aimed["cue"]["forward"][0].get<double>();
  EXPECT_GT(std::abs(turn), 0.01) << "dragging on the table turned the cue";
  EXPECT_NE(after["controller"]["state"], 1) << "the shot was judged";
}

TEST_F(Script, PullingThePowerSliderDownAndLettingGoShoots) {
  // The dump comes only 0.3 seconds after the slider is let go, while the balls are still rolling,
  // so the state is that of a running shot.
  const auto result = Play(
      "{\"op\": \"wait\", \"seconds\": 0.5}\n"
      "{\"op\": \"drag\", \"from\": [34, 560], \"to\": [34, 300], \"seconds\": 0.4}\n"
      "{\"op\": \"wait\", \"seconds\": 0.3}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "fired.json" + "\"}\n"
      "{\"op\": \"quit\"}\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const json fired = ReadDump("fired.json");
  EXPECT_EQ(fired["controller"]["state"], 1) << "the release fired the cue ball";
  // The cue ball is the last record, which the index check confirms. Its spot is at z 5.6, so a z
  // below 5.5 means it has set off towards the rack.
  const json& white = fired["balls"].back();
  EXPECT_EQ(white["index"], -1);
  EXPECT_LT(white["z"].get<double>(), 5.5) << "the cue ball left its spot";
}

TEST_F(Script, AGamePlayedToTheEndIsFollowedByTheNextWithoutAPopUp) {
  // The script waits for 404 seconds of game time. At 60 frames a second the default 3000 frames
  // would end after 50 seconds, while 60000 frames leave room for 1000.
  const auto result = Play(
      "{\"op\": \"autoplay\"}\n"
      "{\"op\": \"wait\", \"seconds\": 400}\n"
      "{\"op\": \"autoplay\", \"on\": false}\n"
      "{\"op\": \"wait\", \"seconds\": 4}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "later.json" + "\"}\n"
      "{\"op\": \"quit\"}\n",
      60 * 1000);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // Each rack's end is logged with its winner; the next rack follows on its own.
  size_t racks = 0;
  for (size_t at = result.output.find("rack over, won by "); at != std::string::npos;
       at = result.output.find("rack over, won by ", at + 1)) {
    ++racks;
  }
  // Two finished racks prove that play went on after the first, not merely that one game was
  // completed.
  EXPECT_GE(racks, 2u) << "a rack was played after the first one ended: " << result.output;
  const json later = ReadDump("later.json");
  EXPECT_EQ(ViewNames(later), json::array({"GameHUD"})) << "no pop-up between racks";
  EXPECT_NE(later["controller"]["state"], 3) << "the final rack does not stay for ever";
}

TEST_F(Script, AnUnreadableRecordIsKeptAsideSaidOnScreenAndTheGameStartsAfresh) {
  // The game has not run yet, and opening a file for writing does not create its directory.
  std::filesystem::create_directories(dir_.Path() / "data");
  const auto file = dir_.Path() / "data" / "prefs.sqlite3";
  // A real database starts with "SQLite format 3", so this header is refused; the 3000 bytes
  // behind it give the copy a body to compare.
  const std::string garbage = "SQLite format 2" + std::string(3000, '\x7f');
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
    // The rest of the name is not known here, so a copy is recognised by its prefix; exactly one
    // is expected.
    if (entry.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) copies.push_back(entry.path());
  }
  ASSERT_EQ(copies.size(), 1u);
  std::ifstream copy(copies[0], std::ios::binary);
  // The stream iterators read raw bytes without skipping white space, so the comparison covers the
  // whole file.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), garbage) << "kept as it was found";
  EXPECT_NE(result.output.find(copies[0].string()), std::string::npos) << "the log names the copy: " << result.output;
  const json notice = ReadDump("notice.json");
  // The notice opens on top of the game's own view, and the later dump shows that OK closed it.
  EXPECT_EQ(ViewNames(notice), json::array({"GameHUD", "PopUpsOK"}));
  EXPECT_EQ(notice["player"]["coin"], 500) << "a first-run record";
  EXPECT_EQ(ViewNames(ReadDump("playing.json")), json::array({"GameHUD"}));
}

TEST_F(Script, AFailedWaitEndsTheRunNamingWhatWasAwaited) {
  // The run is in the Table scene and nothing leads to the hall, so the wait must time out. That
  // happens after 0.5 seconds, long before the 3000 frames are used up.
  const auto result = Play("{\"op\": \"wait_scene\", \"scene\": \"Hall\", \"timeout\": 0.5}\n");
  EXPECT_NE(result.exitCode, 0);
  const std::string awaited = "waiting for scene 'Hall'";
  const size_t at = result.output.find(awaited);
  ASSERT_NE(at, std::string::npos) << result.output;
  // A second search from just behind the first hit finds any repeat of the message.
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
  // The script names the path without its root, while the expected message shows it in full with
  // UIRoot in front.
  const auto bad = Play("{\"op\": \"click\", \"path\": \"GameHUD/NoSuchButton\"}\n");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.output.find("no active object at UIRoot/GameHUD/NoSuchButton"), std::string::npos) << bad.output;
}

TEST_F(Script, ABadScriptIsRefusedWithItsLine) {
  // The first line is valid, so the 2 in the message shows that lines are counted from 1.
  const auto result = Play("{\"op\": \"wait\", \"seconds\": 0.1}\nnot json\n");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.output.find("script.jsonl:2"), std::string::npos) << result.output;
  // This line parses as JSON and fails only on its op, which is a different error from the one
  // above.
  const auto unknown = Play("{\"op\": \"fly\"}\n");
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_NE(unknown.output.find("unknown op 'fly'"), std::string::npos) << unknown.output;
}

}  // namespace
