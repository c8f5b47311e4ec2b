#include "app/Sim.h"

#include "app/TableGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "framework/events/EventDistribute.h"
#include "framework/events/ScopedListener.h"
#include "framework/util/ScopedSwitch.h"
#include "match/MatchManager.h"
#include "pool/AudioController.h"
#include "pool/Ball.h"
#include "pool/BasePlayer.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/PlayingSurface.h"
#include "pool/PocketTrigger.h"
#include "pool/RackCheck.h"
#include "pool/ShotRecorder.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <chrono>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>

namespace Cuehall {

using BallPoolCore::CoreBallPoolManager;
using BallPoolCore::Pool::Ball;
using BallPoolCore::Pool::BasePlayer;
using BallPoolCore::Pool::BasePoolCue;
using BallPoolCore::Pool::CheckRackPlaces;
using BallPoolCore::Pool::CheckRackRecord;
using BallPoolCore::Pool::PlayingSurface;
using BallPoolCore::Pool::TableGeometry;
using BallPoolCore::Pool::TableManager;
using BallPoolCore::Pool::WhiteBall;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr double kFrame = 1.0 / kFramesPerSecond;
// Limit in game time, not wall time: at 60 frames a second it is about 7200 frames before Play
// gives up on a shot.
constexpr double kMaxShotSeconds = 120.0;
// Play refuses a key that is not listed here, so a misspelt optional field gives an error instead
// of being ignored. A new field has to be added here as well as read in Play.
const std::set<std::string> kFields = {"rack", "break",  "stage", "group", "cue_ball", "aim",
                                       "power", "spin", "screenshot_before", "screenshot_after"};

/// A bad shot: reported as {"error": message}.
class ShotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A picture file asked for by `field`, or empty when the shot asks for none.
std::string PicturePath(const json& shot, const char* field) {
  if (!shot.contains(field)) return {};
  // An empty string is refused because the empty result already means that no picture was asked
  // for.
  if (!shot.at(field).is_string() || shot.at(field).get<std::string>().empty()) {
    throw ShotError(std::string("'") + field + "' must be a file path");
  }
  return shot.at(field).get<std::string>();
}

// The table's z ends up in the vector's y, here and wherever a glm::vec2 stands for a place on the
// cloth. The field must be present: callers test contains() first.
glm::vec2 ReadXZ(const json& shot, const char* field) {
  const json& v = shot.at(field);
  if (!v.is_object() || !v.contains("x") || !v.contains("z") || !v.at("x").is_number() || !v.at("z").is_number()) {
    throw ShotError(std::string("'") + field + "' must be {\"x\": number, \"z\": number}");
  }
  const glm::vec2 p(v.at("x").get<float>(), v.at("z").get<float>());
  // Tested after the narrowing to float, since a number such as 1e39 fits a double but not a
  // float.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw ShotError(std::string("'") + field + "' is not finite");
  return p;
}

/// The integer `field`, refusing a fraction or a number beyond int.
int ReadInt(const json& shot, const char* field) {
  const json& v = shot.at(field);
  // The narrowed value is compared with the wide one: 4294967297 narrows to 1, differs and is
  // refused. A number written as 2.0 is stored as a float by the parser and is refused too.
  if (!v.is_number_integer() || v.get<int64_t>() != v.get<int>()) {
    throw ShotError(std::string("'") + field + "' must be a whole number");
  }
  return v.get<int>();
}

/// A float as the short decimal it stands for (0.28, not 0.2800000011920929).
double Num(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }

ordered_json XZ(const glm::vec3& p) { return ordered_json{{"x", Num(p.x)}, {"z", Num(p.z)}}; }

ordered_json RackJson(const RoomBallModels& rack) {
  // Filled in place: an initializer list would copy every nested record once more, and this runs
  // for every line.
  ordered_json out = ordered_json::array();
  for (const auto& m : rack) {
    ordered_json& record = out.emplace_back(ordered_json::object());
    record["index"] = m->index;
    record["pocketed"] = m->pocketed;
    ordered_json& pos = record["pos"];
    pos["x"] = Num(m->pos.x);
    pos["y"] = Num(m->pos.y);
    pos["z"] = Num(m->pos.z);
    ordered_json& rotate = record["rotate"];
    rotate["x"] = Num(m->rotate.x);
    rotate["y"] = Num(m->rotate.y);
    rotate["z"] = Num(m->rotate.z);
    rotate["w"] = Num(m->rotate.w);
  }
  return out;
}

RoomBallModels ReadRack(const json& value, const TableGeometry& table) {
  if (!value.is_array()) throw ShotError("'rack' must be an array of 16 ball records");
  if (value.size() != 16) throw ShotError("'rack' must have 16 records, not " + std::to_string(value.size()));
  RoomBallModels rack;
  std::set<int> seen;
  for (size_t i = 0; i < value.size(); ++i) {
    const json& record = value[i];
    if (!record.is_object() || !record.contains("index") || !record.at("index").is_number_integer()) {
      throw ShotError("rack record " + std::to_string(i) + " needs an integer \"index\"");
    }
    auto m = std::make_shared<RoomBallModel>();
    try {
      *m = record.get<RoomBallModel>();
    } catch (const std::exception& e) {
      throw ShotError("rack record " + std::to_string(i) + ": " + e.what());
    }
    CheckRackRecord(*m, i, seen);
    if (record.contains("pos") && record.at("pos").is_object() && !record.at("pos").contains("y")) {
      m->pos.y = table.height + table.radius;  // a position given in x and z only sits on the cloth
    }
    if (!record.contains("rotate")) m->rotate = QuaternionSer(glm::quat(1, 0, 0, 0));
    rack.push_back(m);
  }
  CheckRackPlaces(rack, table);
  return rack;
}

/// What the controller reported about the shot when it evaluated it.
struct ShotReport {
  // Set by the listener in Play; the frame loop there runs until it turns true.
  bool evaluated = false;
  std::vector<int> pocketed;
  // Stays empty when the cue ball touched no other ball, and is then written as null.
  std::optional<int> firstHit;
};

// Gives the same numbering as a rack record's index, so pocketed and first_hit can be matched with
// the rack.
int BallNumber(const Ball& ball) { return ball.Ball_Type() == BallType::WhiteBall ? -1 : ball.ballIndex; }

}  // namespace

ShotSimulator::ShotSimulator(std::filesystem::path dataDir, bool scratchData)
    : dataDir_(std::move(dataDir)), scratchData_(scratchData) {}

ordered_json ShotSimulator::PlayLine(const std::string& line) {
  json shot;
  try {
    shot = json::parse(line);
  } catch (const json::exception& e) {
    // A syntax error, or a number that no double holds (1e400).
    return ordered_json{{"error", std::string("not a JSON object: ") + e.what()}};
  }
  return Play(shot);
}

ordered_json ShotSimulator::Play(const json& shot) {
  // A line that gives its aim turns the cue to it at once, without the shot finder: the
  // finder's aim is replaced before the strike, so its answer would go unused. The guide then
  // shows what the aim finds, exactly as after the finder's aim; only an aim whose guide finds
  // nothing at all keeps lines drawn for the finder's aim, so such a line is played again
  // with the finder.
  bool needsFinder = false;
  ordered_json answer = Play(shot, shot.is_object() && shot.contains("aim"), needsFinder);
  if (needsFinder) answer = Play(shot, false, needsFinder);
  return answer;
}

ordered_json ShotSimulator::Play(const json& shot, bool skipFinder, bool& needsFinder) {
  needsFinder = false;
  try {
    if (!shot.is_object()) throw ShotError("a shot must be a JSON object");
    for (const auto& [key, _] : shot.items()) {
      if (!kFields.count(key)) throw ShotError("unknown field '" + key + "'");
    }
    const bool isBreak = shot.contains("break") ? shot.at("break").get<bool>() : true;
    const int stage = shot.contains("stage") ? ReadInt(shot, "stage") : 1;
    if (stage != 1 && stage != 2 && stage != 4 && stage != 8) {
      throw ShotError("'stage' must be 1, 2, 4 or 8, not " + std::to_string(stage));
    }
    BallType group = BallType::None;
    if (stage == 4 || stage == 8) {
      if (!shot.contains("group")) throw ShotError("stage " + std::to_string(stage) + " needs a 'group' (2 or 4)");
      const int g = ReadInt(shot, "group");
      if (g != 2 && g != 4) throw ShotError("'group' must be 2 (solids) or 4 (stripes), not " + std::to_string(g));
      group = static_cast<BallType>(g);
    } else if (shot.contains("group")) {
      throw ShotError("'group' only applies to stages 4 and 8");
    }
    if (!shot.contains("power") || !shot.at("power").is_number()) throw ShotError("'power' (0 to 1) is required");
    const float power = shot.at("power").get<float>();
    if (!(power >= 0.0f && power <= 1.0f)) throw ShotError("'power' must be within 0 and 1");
    std::optional<glm::vec2> spin;
    if (shot.contains("spin")) {
      const json& s = shot.at("spin");
      if (!s.is_object() || !s.contains("x") || !s.contains("y") || !s.at("x").is_number() || !s.at("y").is_number()) {
        throw ShotError("'spin' must be {\"x\": number, \"y\": number}");
      }
      spin = glm::vec2(s.at("x").get<float>(), s.at("y").get<float>());
      if (!(glm::length(*spin) <= 1.0f + 1e-6f)) throw ShotError("'spin' must lie in the unit disc");
    }

    const std::string pictureBefore = PicturePath(shot, "screenshot_before");
    const std::string pictureAfter = PicturePath(shot, "screenshot_after");

    // Nobody hears a simulated shot.
    const ScopedSwitch silent(BallPoolCore::AudioController::Silent, true);
    // A fresh game scene for every shot: nothing carries over from the previous line.
    Engine::RuntimeOptions options;
    options.dataDir = dataDir_;
    options.scratchData = scratchData_;
    options.preferences = preferences_;
    Engine::Runtime runtime(options);
    preferences_ = runtime.SharedPrefs();
    Engine::Random::InitState(1);
    PrepareTableGame(static_cast<BallSchedule>(stage), group);
    const int shooter = MatchManager::GetInstance()->PlayerIDs().front();

    runtime.LoadSceneNow("Table");
    TableManager* table = TableManager::GetInstance();
    auto* controller = CoreBallPoolManager::GetInstance();
    const TableGeometry geometry = TableGeometry::Of(*table);
    if (shot.contains("rack")) table->SetBalls(ReadRack(shot.at("rack"), geometry));

    // A line that aims itself turns the cue from where the turn leaves it: the search for the
    // shooter's first aim would be thrown away.
    controller->searchOnTurn = !skipFinder;
    StartTableGame();
    runtime.Frame(kFrame);  // the controller starts the game and hands the turn to the shooter
    BasePoolCue* cue = controller->NowPlayerCue();
    BasePlayer* player = controller->NowPlayer();
    WhiteBall* white = table->WhiteBall();
    if (!cue || !player || !white || controller->NowPlayerID != shooter) {
      throw ShotError("the game did not start (see the log)");
    }
    // The turn handed to the shooter: the cue on the cue ball with the shooter's mask, then the
    // finder's aim unless the line aims itself.
    auto handTurn = [&] {
      if (skipFinder) {
        player->BasePlayer::HandleTurn();
      } else {
        player->HandleTurn();
      }
    };
    if (!isBreak) {
      controller->SetFirstFire(false);
      // The shooter's mask and aim follow the stage, as the controller hands a turn over.
      handTurn();
      Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_MENMBER, controller->NowPlayerID);
    }

    if (shot.contains("cue_ball")) {
      const glm::vec2 p = ReadXZ(shot, "cue_ball");
      if (const std::string why = geometry.WhyNotAtRest(p); !why.empty()) throw ShotError("'cue_ball' " + why);
      const glm::vec3 spot(p.x, geometry.height + geometry.radius, p.y);
      for (const auto& ball : table->Balls()) {
        if (ball && ball.Get() != white && glm::distance(ball->GetTransform().Position(), spot) < 2.0f * geometry.radius - 1e-4f) {
          throw ShotError("'cue_ball' overlaps ball " + std::to_string(ball->ballIndex));
        }
      }
      white->GetTransform().SetPosition(spot);
      handTurn();  // the cue points from the new spot as at the start of a turn
    }
    if (shot.contains("aim")) {
      const glm::vec2 p = ReadXZ(shot, "aim");
      const glm::vec3 target(p.x, white->GetTransform().Position().y, p.y);
      if (glm::distance(target, white->GetTransform().Position()) < 1e-4f) throw ShotError("'aim' is the cue ball itself");
      player->AutoHandleTurn(target);
      if (skipFinder && white->SphereCollider() &&
          !BasePoolCue::Ray3(*white->SphereCollider(), cue->GetTransform().Forward(), cue->CheckLayerMask)) {
        needsFinder = true;
        return {};
      }
    }
    if (spin) Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_WHITE_HIT_POINT, *spin);

    ShotReport report;
    const Reg::ScopedListener watcher(Reg::AppEventType::BALL_STOP_ROLL_END, Reg::Callback(&report, "sim", [&](const Reg::AppEvent&) {
      report.evaluated = true;
      for (const auto& ball : controller->lastPocketedBalls) {
        if (ball) report.pocketed.push_back(BallNumber(*ball));
      }
      if (Ball* first = cue->FirstBall.Get()) report.firstHit = BallNumber(*first);
    }));

    if (!pictureBefore.empty() || !pictureAfter.empty()) {
      // Drawn only for the pictures, never frame by frame.
      auto& renderer = Engine::RenderSystem::Get();
      renderer.SetDrawEveryFrame(false);
      renderer.SetTarget(std::make_shared<Engine::OffscreenTarget>());
    }
    if (!pictureBefore.empty() && !Engine::RenderSystem::Get().SaveScreenshot(pictureBefore)) {
      throw ShotError("cannot write the picture " + pictureBefore);
    }

    cue->FirstBall = nullptr;
    // The answer is read when the shot ends: the next turn goes unplayed, and unsearched unless
    // the picture after the shot shows where it starts.
    controller->searchOnTurn = !pictureAfter.empty();
    // Nobody watches a simulated shot again: the recorder's frame-by-frame samples go unused.
    const ScopedSwitch unrecorded(BallPoolCore::Pool::ShotRecorder::Paused, true);
    const double firedAt = runtime.GameTime();
    const auto wallStart = std::chrono::steady_clock::now();
    cue->FireWhiteBall(power);
    int frames = 0;  // game time counted in whole frames, free of the sum's rounding
    while (!report.evaluated) {
      if (runtime.GameTime() - firedAt > kMaxShotSeconds) {
        throw ShotError("the balls were still rolling after " + std::to_string(static_cast<int>(kMaxShotSeconds)) + " s");
      }
      runtime.Frame(kFrame);
      ++frames;
    }
    lastShotWallSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (!pictureAfter.empty()) {
      runtime.Frame(kFrame);  // the balls frozen, the next turn's cue drawn
      if (!Engine::RenderSystem::Get().SaveScreenshot(pictureAfter)) {
        throw ShotError("cannot write the picture " + pictureAfter);
      }
    }

    const bool gameOver = controller->GameState() == CoreBallPoolManager::State::GAME_OVER;
    RoomBallModels rack = RackRecords();
    table->ResetRoomBallModels(rack);
    ordered_json out;
    out["foul"] = static_cast<int>(controller->Last_Foul_Type);
    out["pocketed"] = report.pocketed;
    out["first_hit"] = report.firstHit ? ordered_json(*report.firstHit) : ordered_json(nullptr);
    out["turn_passes"] = controller->NowPlayerID != shooter;
    out["game_over"] = gameOver;
    out["shooter"] = shooter;
    out["winner"] = gameOver && controller->_singleGameDataModel ? ordered_json(controller->_singleGameDataModel->WinID)
                                                                   : ordered_json(nullptr);
    out["rack"] = RackJson(rack);
    out["sim_seconds"] = static_cast<double>(frames) / kFramesPerSecond;
    return out;
  } catch (const ShotError& e) {
    return ordered_json{{"error", e.what()}};
  } catch (const json::exception& e) {
    return ordered_json{{"error", std::string("bad field: ") + e.what()}};
  } catch (const std::exception& e) {
    return ordered_json{{"error", e.what()}};
  }
}

// Loads the scene but neither starts the game nor runs a frame, so the balls are reported where
// the scene puts them.
ordered_json ShotSimulator::Describe() {
  Engine::RuntimeOptions options;
  options.dataDir = dataDir_;
  options.scratchData = scratchData_;
  Engine::Runtime runtime(options);
  runtime.LoadSceneNow("Table");
  TableManager* table = TableManager::GetInstance();
  const TableGeometry geometry = TableGeometry::Of(*table);
  ordered_json out;
  out["ball_radius"] = Num(geometry.radius);
  // Each inner pair holds two numbers, so the JSON library makes it an array of low and high; the
  // outer pairs begin with a string and become object members.
  out["surface"] = {{"x", {Num(geometry.x[0]), Num(geometry.x[1])}}, {"z", {Num(geometry.z[0]), Num(geometry.z[1])}}};
  ordered_json pockets = ordered_json::array();
  for (const auto& pocket : table->Pockets()) {
    if (!pocket) continue;
    pockets.push_back({{"position", XZ(pocket->GetTransform().Position())}, {"target", XZ(pocket->GetPosition())}});
  }
  out["pockets"] = pockets;
  WhiteBall* white = table->WhiteBall();
  // A table without a cue ball is reported with a start of (0, 0).
  out["cue_ball_start"] = XZ(white ? white->initPos : glm::vec3(0.0f));
  RoomBallModels rack = RackRecords();
  table->ResetRoomBallModels(rack);
  out["rack"] = RackJson(rack);
  return out;
}

std::string ShotSimulator::AnswerLine(const std::string& line, bool& isError) {
  ordered_json result;
  try {
    result = PlayLine(line);
  } catch (const std::exception& e) {
    result = ordered_json{{"error", e.what()}};  // whatever went wrong belongs to this line alone
  }
  isError = result.contains("error");
  // An error may quote bytes of the line that are not UTF-8: replaced, never thrown.
  return result.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

int ShotSimulator::Run(std::istream& in, std::ostream& out) {
  int errors = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    bool isError = false;
    out << AnswerLine(line, isError) << "\n" << std::flush;
    if (isError) ++errors;
  }
  return errors;
}

}  // namespace Cuehall
