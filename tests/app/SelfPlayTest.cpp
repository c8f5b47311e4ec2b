/*
 * Checks self-play both inside this process and through the binary's selfplay command. Either way
 * the output is one JSON line per game followed by a summary line, which is parsed back for the
 * checks. Ordered JSON is used because the order of the fields is tested too. Games with one seed
 * must repeat exactly, and a game that reaches the shot limit must be reported as hung.
 */
#include "app/GameApp.h"
#include "app/SelfPlay.h"
#include "data/GameDataManager.h"
#include "engine/core/Runtime.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

std::vector<json> Lines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Captured process output can hold other text, such as log lines, so only lines that open with
    // a brace are parsed.
    if (!line.empty() && line.front() == '{') lines.push_back(json::parse(line));
  }
  return lines;
}

class SelfPlayRun : public ::testing::Test {
 protected:
  void SetUp() override { Cuehall::RegisterComponents(); }

  std::vector<json> Play(Cuehall::SelfPlayOptions options) {
    // Each call builds a new SelfPlay over the same directory, so the repeat with one seed also
    // shows that an earlier run does not change the games.
    std::ostringstream out;
    Cuehall::SelfPlay(dir_.Path(), options).Run(out);
    return Lines(out.str());
  }

  TestSupport::TempDir dir_;
};

TEST_F(SelfPlayRun, GamesArePlayedToTheBlackAndOneSeedGivesTheSameGames) {
  const auto first = Play({.games = 3, .seed = 11});
  ASSERT_EQ(first.size(), 4u) << "three games and the summary";
  // The lambda is called at once and keeps the runtime alive just long enough to read the id, so
  // it is gone before the next games start.
  const int32_t localId = [&] {
    Engine::Runtime runtime{Engine::RuntimeOptions{dir_.Path()}};  // the record the games read
    return GameDataManager::GetPlayerID();
  }();
  for (size_t i = 0; i < 3; ++i) {
    const json& game = first[i];
    SCOPED_TRACE(game.dump());
    EXPECT_EQ(game["game"], i);
    EXPECT_FALSE(game["hung"].get<bool>());
    EXPECT_TRUE(game["ended_on_black"].get<bool>());
    EXPECT_GT(game["shots"].get<int>(), 1);
    EXPECT_GT(game["sim_seconds"].get<double>(), 0.0);
    const int winner = game["winner"].get<int>();
    EXPECT_TRUE(winner == 0 || winner == localId) << "the computer or the local player";
  }
  const json& summary = first[3];
  EXPECT_EQ(summary["games"], 3);
  EXPECT_EQ(summary["hung"], 0);
  int wins = 0;
  // The summary counts wins per player id; with no hung game the counts must add up to the three
  // games.
  for (const auto& [id, count] : summary["wins"].items()) wins += count.get<int>();
  EXPECT_EQ(wins, 3);

  const auto again = Play({.games = 3, .seed = 11});
  // Whole objects are compared, so shots, winner and simulated time must all be equal.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(again[i], first[i]) << "game " << i;

  // Another seed breaks from other spots: the run is not one game repeated.
  const auto other = Play({.games = 3, .seed = 12});
  bool differs = false;
  // One differing duration is enough, as single games could take equally long by chance.
  for (size_t i = 0; i < 3; ++i) differs = differs || other[i]["sim_seconds"] != first[i]["sim_seconds"];
  EXPECT_TRUE(differs);
}

TEST_F(SelfPlayRun, AGameStillGoingAfterTheShotLimitStopsAsHung) {
  // Two shots are too few to finish this game, so it stops with a null winner but still gets its
  // line and is counted in the summary.
  const auto lines = Play({.games = 1, .seed = 11, .maxShots = 2});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0]["hung"].get<bool>());
  EXPECT_TRUE(lines[0]["winner"].is_null());
  EXPECT_EQ(lines[0]["shots"], 2);
  EXPECT_EQ(lines[1]["hung"], 1);
}

TEST(SelfPlayCommand, PrintsOneLinePerGameAndASummary) {
  const auto result = TestSupport::RunProcess({CUEHALL_BINARY, "selfplay", "--headless", "--games", "2", "--seed", "4"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto lines = Lines(result.output);
  ASSERT_EQ(lines.size(), 3u) << result.output;
  const std::vector<std::string> keys = {"game", "winner", "shots", "ended_on_black", "sim_seconds", "hung"};
  // Comparing the keys as a list tests their order as well as their names.
  std::vector<std::string> seen;
  for (const auto& [key, value] : lines[0].items()) seen.push_back(key);
  EXPECT_EQ(seen, keys) << "the fields in their documented order";
  EXPECT_TRUE(lines[2]["summary"].get<bool>());
}

}  // namespace
