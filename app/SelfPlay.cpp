#include "app/SelfPlay.h"

#include "app/GameApp.h"
#include "app/ScriptDriver.h"
#include "app/TableGame.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "framework/events/ScopedListener.h"
#include "match/BallType.h"
#include "match/SingleGameDataModel.h"
#include "pool/AIPlayer.h"
#include "pool/Ball.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

namespace Cuehall {

using BallPoolCore::CoreBallPoolManager;
using nlohmann::ordered_json;

namespace {
/// A turn that fires nothing for this long (game time) counts the game as hung: the computer's
/// longest turn is its curve plus three 2.5 s wind-ups.
constexpr double kMaxSecondsWithoutShot = 60.0;
/// How long a window shows the finished table before the next game.
constexpr double kSecondsToShowTheEnd = 2.5;

/// The game ended on this shot's black: the controller's rule ends a game only then (the
/// debug console's command ends it otherwise).
bool BlackInLastShot() {
  auto* controller = CoreBallPoolManager::FindLive();
  if (!controller) return false;
  for (const auto& ball : controller->lastPocketedBalls) {
    if (ball && ball->Ball_Type() == BallType::BlackBall) return true;
  }
  return false;
}
/// Before the break the automatic human puts the cue ball somewhere in the breaker's area, as a
/// person would; drawn from the seeded sequence, so each game of a run breaks differently.
void PlaceCueBallForBreak() {
  auto* table = BallPoolCore::Pool::TableManager::FindLive();
  auto* controller = CoreBallPoolManager::FindLive();
  BallPoolCore::Pool::WhiteBall* white = table ? table->WhiteBall() : nullptr;
  if (!white || !controller) return;
  const glm::vec3 start = white->GetTransform().Position();
  const float x = Engine::Random::Range(-3.0f, 3.0f);
  const float z = start.z + Engine::Random::Range(0.0f, 2.0f);
  white->GetTransform().SetPosition(glm::vec3(x, start.y, z));
  if (auto* cue = controller->NowPlayerCue()) cue->HandleRotate();
}
}  // namespace

ordered_json SelfPlayResult::ToJson() const {
  ordered_json j;
  j["game"] = game;
  j["winner"] = hung ? ordered_json(nullptr) : ordered_json(winner);
  j["shots"] = shots;
  j["ended_on_black"] = endedOnBlack;
  j["sim_seconds"] = simSeconds;
  j["hung"] = hung;
  return j;
}

SelfPlay::SelfPlay(std::filesystem::path dataDir, SelfPlayOptions options)
    : dataDir_(std::move(dataDir)), options_(options) {}

SelfPlayResult SelfPlay::PlayGame(int index) {
  Engine::RuntimeOptions runtimeOptions;
  runtimeOptions.dataDir = dataDir_;
  runtimeOptions.scratchData = options_.scratchData;
  Engine::Runtime runtime(runtimeOptions);
  SetUpTableGame(runtime);

  SelfPlayResult result;
  result.game = index;
  double lastShotAt = runtime.GameTime();
  const Reg::ScopedListener countShots(Reg::AppEventType::FIRE_WHITE_BALL, Reg::Callback(&result, "selfplay", [&](const Reg::AppEvent&) {
    ++result.shots;
    lastShotAt = runtime.GameTime();
  }));
  const Reg::ScopedListener watchEnd(Reg::AppEventType::GAME_OVER, Reg::Callback(&result, "selfplay", [&](const Reg::AppEvent&) {
    result.endedOnBlack = BlackInLastShot();
  }));

  const double startedAt = runtime.GameTime();
  bool over = false;
  double overAt = 0.0;
  bool placedForBreak = false;
  windowClosed_ = !RunFrameLoop(runtime, options_.headless, 0, [&] {
    auto* controller = CoreBallPoolManager::FindLive();
    if (controller && controller->GameState() == CoreBallPoolManager::State::GAME_OVER) {
      if (!over) overAt = runtime.GameTime();
      over = true;
      // In a window the finished table stays in view a moment before the next rack.
      return !options_.headless && runtime.GameTime() - overAt < kSecondsToShowTheEnd;
    }
    const auto state = controller ? controller->GameState() : CoreBallPoolManager::State::IDLE;
    // The last allowed shot is played out; the next one is not taken.
    if (result.shots >= options_.maxShots && state != CoreBallPoolManager::State::ROLLING) return false;
    if (runtime.GameTime() - lastShotAt > kMaxSecondsWithoutShot) return false;
    if (!placedForBreak && controller && controller->FirstFire() && controller->NowPlayerCue()) {
      PlaceCueBallForBreak();
      placedForBreak = true;
    }
    AutoplayLocalTurn(options_.humanLevel);
    return true;
  });

  result.simSeconds = (over ? overAt : runtime.GameTime()) - startedAt;
  auto* controller = CoreBallPoolManager::FindLive();
  result.hung = !over;
  if (over && controller && controller->_singleGameDataModel) result.winner = controller->_singleGameDataModel->WinID;
  if (!over && !windowClosed_) Engine::Log().warn("selfplay: game {} not over after {} shots ({:.0f} s)", index, result.shots, result.simSeconds);
  return result;
}

ordered_json SelfPlay::Summary(const std::vector<SelfPlayResult>& results, double wallSeconds) {
  std::map<int, int> wins;
  int hung = 0;
  int onBlack = 0;
  long shots = 0;
  double simSeconds = 0.0;
  for (const auto& r : results) {
    shots += r.shots;
    simSeconds += r.simSeconds;
    if (r.hung) {
      ++hung;
    } else {
      ++wins[r.winner];
    }
    if (r.endedOnBlack) ++onBlack;
  }
  ordered_json winsJson = ordered_json::object();
  for (const auto& [id, count] : wins) winsJson[std::to_string(id)] = count;
  ordered_json j;
  j["summary"] = true;
  j["games"] = results.size();
  j["wins"] = winsJson;
  j["average_shots"] = results.empty() ? 0.0 : static_cast<double>(shots) / static_cast<double>(results.size());
  j["ended_on_black"] = onBlack;
  j["hung"] = hung;
  j["sim_seconds"] = simSeconds;
  j["wall_seconds"] = wallSeconds;
  return j;
}

std::vector<SelfPlayResult> SelfPlay::Run(std::ostream& out) {
  Engine::Random::InitState(options_.seed);
  // The computer players of these games play at the chosen level; the next run chooses again.
  const int previousLevel = BallPoolCore::Pool::AIPlayer::DefaultLevel;
  BallPoolCore::Pool::AIPlayer::DefaultLevel = options_.computerLevel;
  struct Restore {
    int level;
    ~Restore() { BallPoolCore::Pool::AIPlayer::DefaultLevel = level; }
  } restore{previousLevel};
  std::vector<SelfPlayResult> results;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < options_.games; ++i) {
    SelfPlayResult result = PlayGame(i);
    if (windowClosed_) break;  // the watcher left: that game was not played out
    results.push_back(result);
    out << results.back().ToJson().dump() << "\n" << std::flush;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out << Summary(results, wall).dump() << "\n" << std::flush;
  return results;
}

int RunSelfPlay(const std::filesystem::path& dataDir, const SelfPlayOptions& options) {
  SelfPlay selfPlay(dataDir, options);
  const auto results = selfPlay.Run(std::cout);
  const bool anyHung = std::any_of(results.begin(), results.end(), [](const auto& r) { return r.hung; });
  return anyHung ? EXIT_FAILURE : EXIT_SUCCESS;
}

}  // namespace Cuehall
