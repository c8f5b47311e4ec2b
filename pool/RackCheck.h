#pragma once

#include "wire/RoomBallModel.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <set>
#include <stdexcept>
#include <string>

namespace BallPoolCore::Pool {

class TableManager;

/// A rack that cannot be laid out on the table; the message says which ball and why.
class RackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The balls' radius and the playing surface, read from the table in the scene.
struct TableGeometry {
  float radius = 0.28f;
  glm::vec2 x{-5.6f, 5.6f};
  glm::vec2 z{-11.2f, 11.2f};
  float height = 0.0f;
  int ballLayers = 0;  ///< layer mask of the balls, which a rack's place check looks through

  static TableGeometry Of(TableManager& table);
  /// Why a ball cannot rest with its centre at `p` on the cloth, or empty when it can: it must
  /// have the bed under it and go into no cushion. Beside a pocket that is beyond the cushion
  /// lines, and a ball frozen to a rail touches it without going in.
  std::string WhyNotAtRest(glm::vec2 p) const;
};

/// The check of one record of a rack at `position`: a known ball number (1 to 15, the cue ball
/// -1), not one already in `seen`. Throws RackError.
void CheckRackRecord(const RoomBallModel& record, size_t position, std::set<int>& seen);
/// The check of where the balls lie: every ball on the table is at rest on the cloth, and no two
/// overlap. Throws RackError.
void CheckRackPlaces(const RoomBallModels& rack, const TableGeometry& table);
/// Sixteen records, then both checks, record by record and then the places: whether the rack
/// can be laid out as stored. Throws RackError.
void CheckRack(const RoomBallModels& rack, const TableGeometry& table);

}  // namespace BallPoolCore::Pool
