#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace Engine {

/// A Catmull-Rom spline through a list of points (it passes through every one), travelled at
/// constant speed: Evaluate(u) is the point a fraction u of the way along the spline's length.
/// The ends use mirrored phantom points, so the path leaves the first point heading for the
/// second and arrives at the last one from the one before it.
class CatmullRomPath {
 public:
  CatmullRomPath() = default;
  explicit CatmullRomPath(std::vector<glm::vec3> points);

  /// Point at fraction `u` of the length (clamped to 0..1); u = 1 is exactly the last point.
  glm::vec3 Evaluate(float u) const;
  /// Point at parameter `s` (0..1) of the segment from point i to point i + 1.
  glm::vec3 SegmentPoint(int i, float s) const;
  /// Fraction of the length at which the path passes point i.
  float WaypointProgress(int i) const;
  float Length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  const std::vector<glm::vec3>& Points() const { return points_; }

 private:
  std::vector<glm::vec3> points_;
  // Arc length at each sample: kSamples per segment, plus the start.
  std::vector<float> cumulative_;
};

}  // namespace Engine
