/*
 * Moves along a spline at even speed by means of a length table. The constructor samples each
 * segment and stores the running length; evaluation looks up the wanted length there and turns it
 * back into a segment and a parameter. Both use the same segment formula, so the table matches the
 * curve it measures.
 */
#include "engine/tween/CatmullRomPath.h"

#include <algorithm>

namespace Engine {

namespace {
// Enough for the short, gently curved paths the game flies along to move at an even speed.
constexpr int kSamples = 24;
}  // namespace

// With fewer than two points the table stays empty and the length is 0. Otherwise entry i *
// kSamples belongs to point i, which the lookups below rely on.
CatmullRomPath::CatmullRomPath(std::vector<glm::vec3> points) : points_(std::move(points)) {
  const int segments = static_cast<int>(points_.size()) - 1;
  if (segments < 1) return;
  cumulative_.reserve(static_cast<size_t>(segments * kSamples + 1));
  cumulative_.push_back(0.0f);
  glm::vec3 previous = points_.front();
  for (int i = 0; i < segments; ++i) {
    for (int k = 1; k <= kSamples; ++k) {
      const glm::vec3 p = SegmentPoint(i, static_cast<float>(k) / kSamples);
      // Adds straight chords between samples, so the length is a close approximation of the
      // curve's.
      cumulative_.push_back(cumulative_.back() + glm::length(p - previous));
      previous = p;
    }
  }
}

glm::vec3 CatmullRomPath::SegmentPoint(int i, float s) const {
  const int n = static_cast<int>(points_.size());
  if (n == 0) return glm::vec3(0.0f);
  if (n == 1) return points_.front();
  i = std::clamp(i, 0, n - 2);
  const glm::vec3& p1 = points_[static_cast<size_t>(i)];
  const glm::vec3& p2 = points_[static_cast<size_t>(i + 1)];
  // At an end the missing neighbour is the inner point mirrored through the end point: p1 = 0 and
  // p2 = 3 give p0 = -3.
  const glm::vec3 p0 = i > 0 ? points_[static_cast<size_t>(i - 1)] : 2.0f * p1 - p2;
  const glm::vec3 p3 = i + 2 < n ? points_[static_cast<size_t>(i + 2)] : 2.0f * p2 - p1;
  if (s <= 0.0f) return p1;
  if (s >= 1.0f) return p2;
  const float s2 = s * s;
  const float s3 = s2 * s;
  return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

glm::vec3 CatmullRomPath::Evaluate(float u) const {
  if (points_.empty()) return glm::vec3(0.0f);
  if (u >= 1.0f) return points_.back();
  if (!(u > 0.0f) || points_.size() == 1) return points_.front();
  const float total = Length();
  // All points coincide, so there is no length to divide up.
  if (total <= 0.0f) return points_.back();
  const float target = u * total;
  // Last sample at or before the target length.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), target);
  // The first entry is 0 and the target is not negative, so the search passes at least one entry
  // and `k` cannot wrap below zero.
  const size_t k = static_cast<size_t>(it - cumulative_.begin()) - 1;
  if (k + 1 >= cumulative_.size()) return points_.back();
  const float span = cumulative_[k + 1] - cumulative_[k];
  const float within = span > 0.0f ? (target - cumulative_[k]) / span : 0.0f;
  const int segment = static_cast<int>(k / kSamples);
  // Example: k = 30 and within = 0.5 give segment 1 and s = (6 + 0.5) / 24, about 0.27.
  const float s = (static_cast<float>(k % kSamples) + within) / kSamples;
  return SegmentPoint(segment, s);
}

float CatmullRomPath::WaypointProgress(int i) const {
  const int n = static_cast<int>(points_.size());
  // Without a length to divide by, the first point counts as the start and later ones as the end.
  if (n < 2 || Length() <= 0.0f) return i <= 0 ? 0.0f : 1.0f;
  i = std::clamp(i, 0, n - 1);
  return cumulative_[static_cast<size_t>(i * kSamples)] / Length();
}

}  // namespace Engine
