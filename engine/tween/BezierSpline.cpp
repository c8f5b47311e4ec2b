/*
 * Checks, evaluates and reads a chain of cubic segments kept in one flat point list, where
 * neighbouring segments share an anchor. Segment i uses points 3i to 3i + 3, so evaluation depends
 * on the point count the constructor enforces.
 */
#include "engine/tween/BezierSpline.h"

#include "engine/core/JsonGlm.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {

// Accepts 4, 7, 10... points. The size test comes first because `size() - 1` would wrap around on
// an empty list.
BezierSpline::BezierSpline(std::vector<glm::vec3> points) : points_(std::move(points)) {
  if (points_.size() < 4 || (points_.size() - 1) % 3 != 0) {
    throw std::invalid_argument("bezier spline: needs 3n + 1 points (anchor, two controls, anchor, ...), got " +
                                std::to_string(points_.size()));
  }
}

glm::vec3 BezierSpline::Evaluate(float t) const {
  if (points_.empty()) return glm::vec3(0.0f);
  const int segments = SegmentCount();
  // Written as a negation so that a NaN `t` also ends here.
  if (!(t > 0.0f)) return points_.front();
  if (t >= 1.0f) return points_.back();
  const float scaled = t * static_cast<float>(segments);
  // Rounding can lift `scaled` to `segments` when `t` is just under 1; the clamp keeps the index
  // on the last segment.
  const int i = std::min(static_cast<int>(scaled), segments - 1);
  const float s = scaled - static_cast<float>(i);
  const float u = 1.0f - s;
  const auto at = [&](int k) { return points_[static_cast<size_t>(3 * i + k)]; };
  // With 7 points and t = 0.75, `scaled` is 1.5, so i = 1 and s = 0.5: points 3 to 6 weigh 1/8,
  // 3/8, 3/8, 1/8.
  return u * u * u * at(0) + 3.0f * u * u * s * at(1) + 3.0f * u * s * s * at(2) + s * s * s * at(3);
}

void from_json(const nlohmann::json& j, BezierSpline& spline) {
  const nlohmann::json* points = &j;
  if (j.is_object()) {
    auto it = j.find("points");
    if (it == j.end()) throw std::invalid_argument("bezier spline: no \"points\"");
    points = &*it;
  }
  if (!points->is_array()) throw std::invalid_argument("bezier spline: \"points\" is not a list");
  std::vector<glm::vec3> read;
  read.reserve(points->size());
  for (const auto& p : *points) read.push_back(p.get<glm::vec3>());
  spline = BezierSpline(std::move(read));
}

}  // namespace Engine
