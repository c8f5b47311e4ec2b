/*
 * Ties the table's component types to the names and keys under which templates describe them.
 * Plain members are bound directly with Field, while ball types and layer masks go through readers
 * that accept a number or a more readable form. A name or layer number those readers do not know
 * raises an exception instead of falling back to a default.
 */
#include "pool/PoolComponents.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "pool/AudioController.h"
#include "pool/Ball.h"
#include "pool/BallEffect.h"
#include "pool/BasePoolCue.h"
#include "pool/Constraint.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/PZLBallPoolManager.h"
#include "pool/PlayingSurface.h"
#include "pool/PocketTrigger.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <stdexcept>
#include <string>

namespace BallPoolCore::Pool {

namespace {

/// A ball type as a number or by name ("SmallBall").
BallType ReadBallType(const nlohmann::json& value) {
  // A number is cast as it stands; only names are matched against the known types.
  if (value.is_number_integer()) return static_cast<BallType>(value.get<int>());
  const std::string name = value.get<std::string>();
  for (BallType type : {BallType::None, BallType::SmallBall, BallType::BigBall, BallType::BlackBall, BallType::WhiteBall}) {
    if (ToString(type) == name) return type;
  }
  throw std::invalid_argument("unknown ball type '" + name + "'");
}

/// A layer mask as a number or a list of layer numbers.
int ReadLayerMask(const nlohmann::json& value) {
  if (value.is_number_integer()) return value.get<int>();
  int mask = 0;
  for (const auto& layer : value) {
    const int n = layer.get<int>();
    // The mask has 32 bits, and a shift by a negative count or by more than 31 is undefined.
    if (n < 0 || n > 31) throw std::invalid_argument("layer " + std::to_string(n) + " is not in 0..31");
    // The list [0, 8] becomes 1 + 256 = 257; repeated layers change nothing, and an empty list
    // gives 0.
    mask |= 1 << n;
  }
  return mask;
}

// Shared by both ball registrations, so that a plain ball and the cue ball accept the same keys.
// It is a template because each registration is typed on its own component.
template <class B>
void BallValues(Engine::ComponentRegistry::Registration<B>& r) {
  r.Value("_ballType", [](B& b, const nlohmann::json& v) { b._ballType = ReadBallType(v); })
      .Field("minSpeed", &B::minSpeed)
      .Field("_slowTime", &B::_slowTime);
}

}  // namespace

void RegisterPoolComponents() {
  auto& registry = Engine::ComponentRegistry::Instance();
  auto ball = registry.Register<Ball>("Ball");
  BallValues(ball);
  auto white = registry.Register<WhiteBall>("WhiteBall");
  BallValues(white);
  white.Value("ballLayerMask", [](WhiteBall& w, const nlohmann::json& v) { w.ballLayerMask = ReadLayerMask(v); });
  registry.Register<BallEffect>("BallEffect");
  registry.Register<PocketTrigger>("PocketTrigger")
      .Field("ID", &PocketTrigger::ID)
      .Field("_inPocketTran", &PocketTrigger::_inPocketTran);
  registry.Register<Constraint>("Constraint")
      .Field("constraintX", &Constraint::constraintX)
      .Field("constraintY", &Constraint::constraintY)
      .Field("constraintZ", &Constraint::constraintZ)
      .Field("xAxis", &Constraint::xAxis)
      .Field("yAxis", &Constraint::yAxis)
      .Field("zAxis", &Constraint::zAxis);
  // TableManager::Awake copies this speed into every ball it lists, replacing the minSpeed a ball
  // had until then.
  registry.Register<TableManager>("TableManager").Field("ballMinSpeed", &TableManager::ballMinSpeed);
  registry.Register<PlayingSurface>("PlayingSurface")
      .Field("xRange", &PlayingSurface::xRange)
      .Field("zRange", &PlayingSurface::zRange)
      .Field("height", &PlayingSurface::height);
  registry.Register<CoreBallPoolManager>("CoreBallPoolManager");
  registry.Register<PZLBallPoolManager>("PZLBallPoolManager");
  registry.Register<AudioController>("AudioController");
  AudioController::ConnectAudioManager();
  // The cue ball also uses CheckLayerMask when it tests whether the guide's contact spot is free,
  // so the mask must include the balls' layers for that test to see them.
  registry.Register<BasePoolCue>("BasePoolCue")
      .Value("CheckLayerMask", [](BasePoolCue& c, const nlohmann::json& v) { c.CheckLayerMask = ReadLayerMask(v); })
      .Field("_checkBallSprite", &BasePoolCue::_checkBallSprite)
      .Field("_cueGo", &BasePoolCue::_cueGo)
      .Field("_checkLineIn", &BasePoolCue::_checkLineIn)
      .Field("_checkLineOut", &BasePoolCue::_checkLineOut)
      .Field("_checkLineWhite", &BasePoolCue::_checkLineWhite)
      .Field("_checkLineLengthScale", &BasePoolCue::_checkLineLengthScale)
      .Field("_power", &BasePoolCue::_power)
      .Field("_torqueForce", &BasePoolCue::_torqueForce);
}

}  // namespace BallPoolCore::Pool
