#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace Engine {

/// A path of cubic Bézier segments joined end to end: points p0, c0, c1, p1, c2, c3, p2, ...
/// (3n + 1 points for n segments), each segment running from one anchor through two control
/// points to the next anchor. Evaluate(t) gives each segment an equal share of t, so the path
/// passes every anchor at a fraction i / n.
///
/// JSON form: {"points": [[x, y, z], ...]} (a bare array of points is read too).
class BezierSpline {
 public:
  BezierSpline() = default;
  /// Throws std::invalid_argument unless there are 3n + 1 points, n >= 1.
  explicit BezierSpline(std::vector<glm::vec3> points);

  /// Point at progress `t` (clamped to 0..1); the origin for an empty spline.
  glm::vec3 Evaluate(float t) const;
  int SegmentCount() const { return points_.empty() ? 0 : static_cast<int>(points_.size() - 1) / 3; }
  const std::vector<glm::vec3>& Points() const { return points_; }
  bool Empty() const { return points_.empty(); }

 private:
  std::vector<glm::vec3> points_;
};

/// Throws std::invalid_argument on a malformed spline.
void from_json(const nlohmann::json& j, BezierSpline& spline);

}  // namespace Engine
