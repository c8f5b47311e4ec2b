/*
 * Decides whether a stored rack can be laid out, throwing a RackError at the first rule a record
 * breaks. CheckRack tests the numbers first and the places second. That order matters, because
 * CheckRackPlaces follows every record pointer without a null test and relies on the first pass
 * having refused null ones. The places are judged against the scene's own colliders, with the
 * balls' layers masked out, so the balls now on the table do not affect the answer.
 */
#include "pool/RackCheck.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsQueries.h"
#include "pool/Ball.h"
#include "pool/PlayingSurface.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <cmath>

namespace BallPoolCore::Pool {

namespace {

/// How far a ball may sink into what it touches and still be at rest (rounding of stored racks).
constexpr float kTouchTolerance = 1e-3f;

std::string Position(glm::vec2 p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

// Whatever the table lacks keeps the member's default: without a cue ball collider, for example,
// the radius stays 0.28.
TableGeometry TableGeometry::Of(TableManager& table) {
  TableGeometry g;
  if (auto* surface = table.GetComponent<PlayingSurface>()) {
    g.x = surface->xRange;
    g.z = surface->zRange;
    g.height = surface->height;
  }
  if (WhiteBall* white = table.WhiteBall(); white && white->SphereCollider()) {
    g.radius = white->SphereCollider()->WorldRadius();
  }
  for (const auto& ball : table.Balls()) {
    // Layer() is a layer number and the mask needs its bit: a ball on layer 8 adds 256. Balls on
    // different layers each add their own.
    if (ball) g.ballLayers |= 1 << ball->GetGameObject()->Layer();
  }
  return g;
}

std::string TableGeometry::WhyNotAtRest(glm::vec2 p) const {
  // NaN and infinity are refused here, before they can reach the physics queries.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "is not on the table";
  const glm::vec3 centre(p.x, height + radius, p.y);
  const int obstacles = Engine::Physics::AllLayers & ~ballLayers;
  Engine::RaycastHit under;
  // The ray runs from the ball's centre to 0.002 below the cloth: with a radius of 0.28 it is
  // 0.282 long. A surface deeper than that, as in a pocket, does not count as a bed.
  if (!Engine::Physics::Raycast(centre, glm::vec3(0.0f, -1.0f, 0.0f), under, radius + 2.0f * kTouchTolerance, obstacles)) {
    return "is off the table";
  }
  // The sphere is 0.001 smaller than the ball, so merely touching the bed or a rail is no overlap.
  if (!Engine::Physics::OverlapSphere(centre, radius - kTouchTolerance, obstacles).empty()) return "lies in a cushion";
  return {};
}

void CheckRackRecord(const RoomBallModel& m, size_t position, std::set<int>& seen) {
  if (!(m.index == -1 || (m.index >= 1 && m.index <= 15))) {
    throw RackError("rack record " + std::to_string(position) + ": unknown ball index " + std::to_string(m.index));
  }
  if (!seen.insert(m.index).second) throw RackError("rack: ball " + std::to_string(m.index) + " appears twice");
}

void CheckRackPlaces(const RoomBallModels& rack, const TableGeometry& table) {
  for (const auto& m : rack) {
    if (m->pocketed) continue;
    const glm::vec2 p(m->pos.x, m->pos.z);
    if (const std::string why = table.WhyNotAtRest(p); !why.empty()) {
      throw RackError("rack: ball " + std::to_string(m->index) + " at " + Position(p) + " " + why);
    }
    // WhyNotAtRest sees only x and z, so y is tested here. The negated form also refuses a NaN,
    // for which every comparison is false. With the cloth at 0 and a radius of 0.28, y may run
    // from about 0.27 to 0.29.
    if (!(std::abs(m->pos.y - (table.height + table.radius)) <= 0.01f)) {
      throw RackError("rack: ball " + std::to_string(m->index) + " is not on the cloth (y must be " +
                      std::to_string(table.height + table.radius) + ")");
    }
  }
  for (size_t a = 0; a < rack.size(); ++a) {
    for (size_t b = a + 1; b < rack.size(); ++b) {
      if (rack[a]->pocketed || rack[b]->pocketed) continue;
      const glm::vec3 pa = rack[a]->pos;
      const glm::vec3 pb = rack[b]->pos;
      // Frozen balls must pass despite rounding: with a radius of 0.28 they lie 0.56 apart, and
      // only less than 0.5599 is an overlap.
      if (glm::distance(pa, pb) < 2.0f * table.radius - 1e-4f) {
        throw RackError("rack: balls " + std::to_string(rack[a]->index) + " and " + std::to_string(rack[b]->index) +
                        " overlap");
      }
    }
  }
}

void CheckRack(const RoomBallModels& rack, const TableGeometry& table) {
  // Sixteen distinct known numbers are every ball once; a shorter rack would leave a ball
  // wherever the table last had it.
  if (rack.size() != 16) throw RackError("rack: 16 ball records, not " + std::to_string(rack.size()));
  std::set<int> seen;
  for (size_t i = 0; i < rack.size(); ++i) {
    if (!rack[i]) throw RackError("rack record " + std::to_string(i) + " is missing");
    CheckRackRecord(*rack[i], i, seen);
  }
  CheckRackPlaces(rack, table);
}

}  // namespace BallPoolCore::Pool
