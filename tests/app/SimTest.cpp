/*
 * Plays shots through the simulator both in-process and by way of the built program, checking
 * answers, refusals, repeatability and behaviour without sounds. The fixture's simulator takes one
 * JSON shot at a time through Play(), or a stream of lines through Run(), and Rack() builds table
 * layouts for those shots to start from. The command tests start child processes instead and read
 * their output back. SimOutput() and SelfPlayGame() go through files in a temporary directory,
 * which keeps standard output apart from the log so that each can be examined alone.
 */
#include "app/GameApp.h"
#include "app/Sim.h"
#include "engine/core/Resources.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using nlohmann::json;

class Sim : public ::testing::Test {
 protected:
  void SetUp() override { Cuehall::RegisterComponents(); }
  // Must stay above sim_: members are built in the order they are declared, so the directory
  // exists before the simulator is given its path and is torn down after it. Both are built before
  // SetUp() runs, so the components are registered after construction but before the first shot.
  TestSupport::TempDir dir_;
  Cuehall::ShotSimulator sim_{dir_.Path()};
};

/// A rack with only the given balls on the table, at (x, z).
json Rack(const std::vector<std::tuple<int, float, float>>& balls, float cueX, float cueZ) {
  // Records 0 to 14 are balls 1 to 15 and record 15 is the cue ball (index -1), so ball n sits at
  // n - 1. An entry whose index is outside 1 to 15 is dropped without a word, and of two entries
  // for one ball the later wins; tests that need such racks edit the finished array.
  json rack = json::array();
  for (int i = 1; i <= 15; ++i) {
    json record = {{"index", i}, {"pocketed", true}};
    for (const auto& [index, x, z] : balls) {
      if (index == i) record = {{"index", i}, {"pocketed", false}, {"pos", {{"x", x}, {"z", z}}}};
    }
    rack.push_back(record);
  }
  rack.push_back({{"index", -1}, {"pocketed", false}, {"pos", {{"x", cueX}, {"z", cueZ}}}});
  return rack;
}

TEST_F(Sim, ABreakReportsTheShotAndTheTableAfterIt) {
  const auto out = sim_.Play(json{{"power", 1.0}});
  ASSERT_FALSE(out.contains("error")) << out.dump();
  const std::vector<std::string> keys = {"foul",  "pocketed", "first_hit", "turn_passes", "game_over",
                                         "shooter", "winner",   "rack",      "sim_seconds"};
  std::vector<std::string> got;
  for (const auto& [key, _] : out.items()) got.push_back(key);
  EXPECT_EQ(got, keys);
  EXPECT_EQ(out["first_hit"], 1);
  EXPECT_EQ(out["rack"].size(), 16u);
  const double seconds = out["sim_seconds"].get<double>();
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 10.0) << "every ball at rest within 10 s of a full-power break";
  // Compared exactly: 150 frames give 2.5 s and 2.5 * 60 is 150 again, while adding 1/60 frame by
  // frame gathers rounding errors.
  EXPECT_EQ(seconds * 60.0, std::round(seconds * 60.0)) << "game time is whole frames, not a sum's rounding: " << seconds;
}

TEST_F(Sim, EveryPlaceABallCanComeToRestInIsAccepted) {
  // A ball touching a rail has its centre one radius inside the line: 5.6 - 0.28 = 5.32 and 11.2 -
  // 0.28 = 10.92. The two pocket cases lie beyond 5.32 and are accepted only because the cushion
  // opens there; x = 5.5 at z = 5, along the straight rail, is refused in the bad-shot test below.
  struct Case {
    const char* name;
    float x, z;
  };
  // The cushion lines are x = +-5.6 and z = +-11.2, the ball radius 0.28.
  const Case cases[] = {
      {"frozen to the right long rail", 5.32f, 5.0f},
      {"frozen to the left long rail", -5.32f, -5.0f},
      {"frozen to the foot rail", 2.0f, -10.92f},
      {"on the lip of a corner pocket", 5.45f, 10.7f},
      {"in the mouth of a side pocket", -5.5f, 0.0f},
  };
  for (const auto& c : cases) {
    const auto out = sim_.Play({{"break", false}, {"stage", 2}, {"rack", Rack({{3, c.x, c.z}}, 0.0f, 0.0f)},
                                {"aim", {{"x", 0.0}, {"z", 5.0}}}, {"power", 0.2}});
    EXPECT_FALSE(out.contains("error")) << c.name << ": " << out.dump();
    const auto placed = sim_.Play({{"break", false}, {"stage", 2}, {"rack", Rack({{3, 0.0f, -5.0f}}, 0.0f, 0.0f)},
                                   {"cue_ball", {{"x", c.x}, {"z", c.z}}}, {"aim", {{"x", 0.0}, {"z", -5.0}}}, {"power", 0.2}});
    EXPECT_FALSE(placed.contains("error")) << "cue ball " << c.name << ": " << placed.dump();
  }
}

TEST_F(Sim, ACueBallPlacedWithoutAnAimIsAimedAsAtTheStartOfATurn) {
  // From x = -4.5, a shot straight down the table would not meet the apex ball first, so a first
  // hit on ball 1 shows that the default aim is worked out from where the cue ball was placed.
  const auto out = sim_.Play({{"break", true}, {"cue_ball", {{"x", -4.5}, {"z", 5.8}}}, {"power", 1.0}});
  ASSERT_FALSE(out.contains("error")) << out.dump();
  EXPECT_EQ(out["first_hit"], 1) << "the break from the side of the head still goes at the rack";
}

TEST_F(Sim, TheSameShotGivesTheSameAnswer) {
  const json shot = {{"power", 0.9}, {"aim", {{"x", 0.2}, {"z", -6.0}}}, {"spin", {{"x", 0.3}, {"y", -0.4}}}};
  // Both plays use one simulator, so anything the first shot leaves behind that alters the second
  // shows up as a difference.
  EXPECT_EQ(sim_.Play(shot).dump(), sim_.Play(shot).dump());
}

TEST_F(Sim, AnAimedLineAnswersAsIfTheShotFinderHadAimedFirst) {
  // A line's own aim replaces the finder's before the strike, so the finder is skipped; the
  // guide left by the aim (the struck ball's line, which steers it) must be the same either way.
  const json thin = Rack({{3, 2.0f, -3.0f}, {9, -3.0f, 4.0f}}, 0.0f, 6.0f);
  const json cases[] = {
      {{"power", 1.0}, {"cue_ball", {{"x", 2.5}, {"z", 8.0}}}, {"aim", {{"x", 0.1}, {"z", -5.6}}}},
      {{"break", false}, {"stage", 2}, {"power", 0.6}, {"aim", {{"x", -3.0}, {"z", 8.0}}}, {"spin", {{"x", 0.2}, {"y", 0.5}}}},
      // No spin: the guide's lines put the struck ball and the cue ball on their way.
      {{"break", false}, {"stage", 2}, {"rack", thin}, {"power", 0.5}, {"aim", {{"x", 2.0}, {"z", -3.0}}}},
      {{"break", false}, {"stage", 8}, {"group", 2}, {"rack", thin}, {"cue_ball", {{"x", -1.0}, {"z", 0.0}}},
       {"power", 0.4}, {"aim", {{"x", -3.0}, {"z", 4.0}}}},
      // Straight into a corner pocket's mouth: the guide finds nothing there.
      {{"break", false}, {"stage", 2}, {"rack", thin}, {"cue_ball", {{"x", 4.0}, {"z", 9.6}}}, {"power", 0.3},
       {"aim", {{"x", 5.6}, {"z", 11.2}}}},
  };
  for (const json& shot : cases) {
    const auto out = sim_.Play(shot);
    ASSERT_FALSE(out.contains("error")) << shot.dump() << ": " << out.dump();
    EXPECT_EQ(out.dump(), sim_.PlayWithFinder(shot).dump()) << shot.dump();
  }
}

TEST_F(Sim, ALaterShotPotsFromALaidOutRack) {
  // Cue ball, ball 3 and the aim all lie on z = 0, so a full hit drives the ball from x = 4 along
  // that line into the side pocket near x = 5.6. The group is given because stage 4 is refused
  // without one.
  const json shot = {{"break", false}, {"stage", 4}, {"group", 2}, {"rack", Rack({{3, 4.0f, 0.0f}}, 1.0f, 0.0f)},
                     {"aim", {{"x", 4.0}, {"z", 0.0}}}, {"power", 0.4}};
  const auto out = sim_.Play(shot);
  ASSERT_FALSE(out.contains("error")) << out.dump();
  EXPECT_EQ(out["pocketed"], nlohmann::ordered_json::array({3}));
  EXPECT_EQ(out["foul"], 1);
  EXPECT_FALSE(out["turn_passes"].get<bool>());
  EXPECT_TRUE(out["rack"][2]["pocketed"].get<bool>());
}

TEST_F(Sim, PottingTheBlackOnTheBlackWins) {
  const json shot = {{"break", false}, {"stage", 8}, {"group", 4}, {"rack", Rack({{8, 4.0f, 0.0f}}, 1.0f, 0.0f)},
                     {"aim", {{"x", 4.0}, {"z", 0.0}}}, {"power", 0.4}};
  const auto out = sim_.Play(shot);
  ASSERT_FALSE(out.contains("error")) << out.dump();
  EXPECT_TRUE(out["game_over"].get<bool>());
  EXPECT_EQ(out["winner"], out["shooter"]);
}

TEST_F(Sim, BadShotsGetAClearErrorAndTheRunGoesOn) {
  json twoOnOneSpot = Rack({{1, 0.0f, 0.0f}, {2, 0.1f, 0.0f}}, 0.0f, 5.0f);
  json offTable = Rack({{1, 9.0f, 0.0f}}, 0.0f, 5.0f);
  json unknownIndex = Rack({}, 0.0f, 5.0f);
  // Record 0 was ball 1, so index 16 names no ball; below, record 1 turns from ball 2 into a
  // second ball 1.
  unknownIndex[0]["index"] = 16;
  json duplicate = Rack({}, 0.0f, 5.0f);
  duplicate[1]["index"] = 1;
  json inCushion = Rack({{4, 5.5f, 5.0f}}, 0.0f, 5.0f);
  json offTheBed = Rack({{5, 2.0f, 12.0f}}, 0.0f, 5.0f);
  std::string hugeInRack = json{{"power", 1}, {"rack", Rack({{6, 1.0f, 1.0f}}, 0.0f, 5.0f)}}.dump();
  // The number is put in after the dump because a double cannot hold 1e400. The first match is
  // ball 6's x, since the pocketed balls have no position and the cue ball's x is 0.0, and 7 is
  // the length of the text replaced.
  hugeInRack.replace(hugeInRack.find("\"x\":1.0"), 7, "\"x\":1e400");
  struct Case {
    std::string line;
    std::string message;
  };
  // Messages are fragments looked for within the error, so the rest of the wording is free to
  // differ. The cushion rack is listed twice to check both the ball's place and the reason.
  const std::vector<Case> cases = {
      {"not json", "not a JSON object"},
      {"[1, 2]", "a shot must be a JSON object"},
      {R"({"powr": 1})", "unknown field 'powr'"},
      {R"({"aim": {"x": 0, "z": 0}})", "'power' (0 to 1) is required"},
      {R"({"power": 1.5})", "within 0 and 1"},
      {R"({"power": 1, "spin": {"x": 1, "y": 1}})", "unit disc"},
      {R"({"power": 1, "stage": 3})", "'stage' must be"},
      {R"({"power": 1, "stage": 4})", "needs a 'group'"},
      {R"({"power": 1, "rack": []})", "16 records"},
      {json{{"power", 1}, {"rack", twoOnOneSpot}}.dump(), "balls 1 and 2 overlap"},
      {json{{"power", 1}, {"rack", offTable}}.dump(), "ball 1 at (9.0"},
      {json{{"power", 1}, {"rack", unknownIndex}}.dump(), "unknown ball index 16"},
      {json{{"power", 1}, {"rack", duplicate}}.dump(), "ball 1 appears twice"},
      {json{{"power", 1}, {"rack", inCushion}}.dump(), "ball 4 at (5.5"},
      {json{{"power", 1}, {"rack", inCushion}}.dump(), "lies in a cushion"},
      {json{{"power", 1}, {"rack", offTheBed}}.dump(), "ball 5 at (2.0"},
      {R"({"power": 1e400})", "number overflow"},
      {R"({"power": 1, "spin": {"x": -1e400, "y": 0}})", "number overflow"},
      {hugeInRack, "number overflow"},
      {R"({"power": 1, "stage": 2.5})", "'stage' must be a whole number"},
      {R"({"power": 1, "cue_ball": {"x": 0, "z": -5.6}})", "'cue_ball' overlaps ball 1"},
      {R"({"power": 1, "cue_ball": {"x": 20, "z": 0}})", "'cue_ball' is off the table"},
  };
  std::string input;
  for (const auto& c : cases) input += c.line + "\n";
  input += R"({"power": 0.2})" "\n";
  std::istringstream in(input);
  std::ostringstream out;
  // Run() returns how many lines got an error, and the good line at the end must not add to it.
  // Answers come one per line in input order, which lets the loop below pair them with the cases.
  EXPECT_EQ(sim_.Run(in, out), static_cast<int>(cases.size()));
  std::istringstream lines(out.str());
  std::string line;
  for (const auto& c : cases) {
    ASSERT_TRUE(std::getline(lines, line));
    const json result = json::parse(line);
    ASSERT_TRUE(result.contains("error")) << c.line << " -> " << line;
    EXPECT_NE(result["error"].get<std::string>().find(c.message), std::string::npos) << result["error"];
  }
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_FALSE(json::parse(line).contains("error")) << "a good line after bad ones still plays";
}

TEST_F(Sim, PicturesOfTheShotBeforeAndAfter) {
  const std::string before = dir_ / "before.png";
  const std::string after = dir_ / "after.png";
  const auto out = sim_.Play({{"power", 1.0}, {"screenshot_before", before}, {"screenshot_after", after}});
  ASSERT_FALSE(out.contains("error")) << out.dump();
  for (const auto& path : {before, after}) {
    std::ifstream png(path, std::ios::binary);
    // A PNG file starts with eight signature bytes, of which the second to fourth spell PNG. The
    // zeroed buffer makes a missing or short file fail the comparison instead of reading leftover
    // memory.
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << path;
  }
  EXPECT_EQ(sim_.Play({{"power", 1.0}, {"screenshot_after", 5}})["error"], "'screenshot_after' must be a file path");
}

TEST(SimCommand, DescribesTheTableAndPlaysLinesFromStandardInput) {
  const auto describe = TestSupport::RunProcess({CUEHALL_BINARY, "sim", "--describe"});
  ASSERT_EQ(describe.exitCode, 0) << describe.output;
  const json table = json::parse(describe.output.substr(describe.output.find('{')));
  EXPECT_DOUBLE_EQ(table["ball_radius"].get<double>(), 0.28);
  // These are exact comparisons of doubles, so the lengths must be printed as 5.6 and not as a
  // widened float, which would read 5.599999904632568.
  EXPECT_EQ(table["surface"]["x"], json::array({-5.6, 5.6}));
  EXPECT_EQ(table["pockets"].size(), 6u);
  EXPECT_EQ(table["cue_ball_start"], (json{{"x", 0.0}, {"z", 5.6}}));
  EXPECT_EQ(table["rack"][0]["pos"]["z"], -5.6) << "the apex ball";

  const auto run = TestSupport::RunProcess({CUEHALL_BINARY, "sim"}, "{\"power\": 0.2}\n{\"power\": 7}\n");
  EXPECT_EQ(run.exitCode, 1) << "some line had an error";
  EXPECT_NE(run.output.find("\"foul\":9"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("{\"error\":"), std::string::npos) << run.output;
}

}  // namespace

namespace {

/// `cuehall sim --jobs <jobs>` on `lines` with the resources at `resources`: its standard
/// output, and its standard error in `log`.
std::string SimOutput(const std::filesystem::path& resources, const std::string& lines, const TestSupport::TempDir& dir,
                      std::string& log, const std::string& jobs) {
  std::ofstream(dir / "in.jsonl") << lines;
  // The word after the script becomes $0, so the numbering starts with the resources as $1 and
  // ends with the job count as $6. Passing paths as arguments and quoting their expansions keeps
  // spaces in them from splitting, and the variable is set for that one command only.
  const auto run = TestSupport::RunProcess(
      {"/bin/sh", "-c", "CUEHALL_RESOURCES=\"$1\" \"$2\" sim --jobs \"$6\" < \"$3\" > \"$4\" 2> \"$5\"", "sim",
       resources.string(), CUEHALL_BINARY, dir / "in.jsonl", dir / "out.jsonl", dir / "err.txt", jobs});
  // A failed run is noted but the files are still read: an ASSERT here would not compile, as it
  // returns from the function without a value. Exit code 0 also means that no line of `lines` may
  // get an error.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::ifstream err(dir / "err.txt");
  log.assign(std::istreambuf_iterator<char>(err), {});
  std::ifstream out(dir / "out.jsonl");
  return std::string(std::istreambuf_iterator<char>(out), {});
}

/// One self-played game (`cuehall selfplay --games 1 --seed 7 --headless`) with the resources at
/// `resources`: its game line (the summary, which names the wall time, left out), and its
/// standard error in `log`.
std::string SelfPlayGame(const std::filesystem::path& resources, const TestSupport::TempDir& dir, std::string& log) {
  const auto run = TestSupport::RunProcess(
      {"/bin/sh", "-c", "CUEHALL_RESOURCES=\"$1\" \"$2\" selfplay --games 1 --seed 7 --headless > \"$3\" 2> \"$4\"",
       "selfplay", resources.string(), CUEHALL_BINARY, dir / "game.jsonl", dir / "game-err.txt"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::ifstream err(dir / "game-err.txt");
  log.assign(std::istreambuf_iterator<char>(err), {});
  std::ifstream out(dir / "game.jsonl");
  std::string game;
  std::getline(out, game);
  return game;
}

}  // namespace

TEST(SimCommand, TheTableGoesOnWithoutAnySoundAndEachMissingSoundIsToldOnce) {
  // A self-played game asks for every table sound (strikes, contacts, cushions, drops), most of
  // them many times; the simulator plays its shots unheard.
  const std::string lines =
      "{\"power\": 1.0}\n"
      "{\"break\": false, \"stage\": 2, \"aim\": {\"x\": 5, \"z\": 6}, \"power\": 0.3}\n";
  TestSupport::TempDir dir;
  std::string log;
  const std::string withSound = SelfPlayGame(Engine::Resources::Root(), dir, log);
  ASSERT_NE(withSound.find("\"shots\""), std::string::npos) << withSound;
  const std::string shots = SimOutput(Engine::Resources::Root(), lines, dir, log, "1");
  ASSERT_EQ(std::count(shots.begin(), shots.end(), '\n'), 2) << shots;

  struct Case {
    const char* name;
    const char* folder;  ///< under the resources
    bool garbled;        ///< its files made unreadable, else the folder emptied
  };
  for (const Case c : {Case{"no sound clips", "Audio/Effects", false}, Case{"clips that are not WAV", "Audio/Effects", true},
                       Case{"no audio folder content at all", "Audio", false}}) {
    SCOPED_TRACE(c.name);
    TestSupport::TempDir copy;
    std::filesystem::copy(Engine::Resources::Root(), copy.Path() / "resources", std::filesystem::copy_options::recursive);
    // The folder itself stays and only its entries are damaged. Emptying Audio takes whole
    // subfolders, which is why remove_all is used, while garbling opens each entry as a file and
    // so suits only a folder without subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(copy.Path() / "resources" / c.folder)) {
      if (c.garbled) {
        std::ofstream(entry.path(), std::ios::trunc) << "not a sound";
      } else {
        std::filesystem::remove_all(entry.path());
      }
    }
    std::string silentLog;
    EXPECT_EQ(SelfPlayGame(copy.Path() / "resources", dir, silentLog), withSound) << "the same game, shot for shot";
    // The trailing space ends the number, so that sound 1004 does not also match a longer id that
    // begins with it.
    for (const char* id : {"sound 1004 ", "sound 1005 ", "sound 1006 ", "sound 1007 "}) {
      size_t told = 0;
      for (size_t at = silentLog.find(id); at != std::string::npos; at = silentLog.find(id, at + 1)) ++told;
      EXPECT_EQ(told, 1u) << id << "in\n" << silentLog;
    }
    std::string simLog;
    EXPECT_EQ(SimOutput(copy.Path() / "resources", lines, dir, simLog, "1"), shots) << "byte for byte";
    EXPECT_EQ(simLog.find("sound 10"), std::string::npos) << "the simulator asks for no sound:\n" << simLog;
  }
}
