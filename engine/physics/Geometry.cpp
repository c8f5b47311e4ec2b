#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Engine::Physics::Detail {

namespace {

double SegmentDistanceSquared(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b) {
  glm::dvec3 ab = b - a;
  double len2 = glm::dot(ab, ab);
  double t = len2 > 0.0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  glm::dvec3 q = p - (a + ab * t);
  return glm::dot(q, q);
}

void KeepEarliest(std::optional<double>& best, const std::optional<double>& candidate) {
  if (candidate && (!best || *candidate < *best)) best = candidate;
}

}  // namespace

std::optional<double> FirstEntrySphere(const glm::dvec3& p0, const glm::dvec3& d,
                                       const glm::dvec3& centre, double radius) {
  glm::dvec3 m = p0 - centre;
  double c = glm::dot(m, m) - radius * radius;
  if (c <= 0.0) return 0.0;
  double b = glm::dot(m, d);
  if (b >= 0.0) return std::nullopt;  // not closing in
  double a = glm::dot(d, d);
  double disc = b * b - a * c;
  if (disc < 0.0) return std::nullopt;
  // Smaller root in the form that does not cancel: c / (-b + sqrt(disc)).
  double s = c / (-b + std::sqrt(disc));
  if (s > 1.0) return std::nullopt;
  return s;
}

std::optional<double> FirstEntryCapsule(const glm::dvec3& p0, const glm::dvec3& d,
                                        const glm::dvec3& a, const glm::dvec3& b, double radius) {
  if (SegmentDistanceSquared(p0, a, b) <= radius * radius) return 0.0;
  std::optional<double> best = FirstEntrySphere(p0, d, a, radius);
  KeepEarliest(best, FirstEntrySphere(p0, d, b, radius));

  // The side of the cylinder; its flat ends lie inside the end spheres.
  glm::dvec3 w = b - a;
  double ww = glm::dot(w, w);
  if (ww <= 0.0) return best;
  glm::dvec3 m = p0 - a;
  double mw = glm::dot(m, w);
  double dw = glm::dot(d, w);
  glm::dvec3 mPerp = m - w * (mw / ww);
  glm::dvec3 dPerp = d - w * (dw / ww);
  double A = glm::dot(dPerp, dPerp);
  double B = glm::dot(mPerp, dPerp);
  double C = glm::dot(mPerp, mPerp) - radius * radius;
  if (A > 0.0 && B < 0.0 && C > 0.0) {
    double disc = B * B - A * C;
    if (disc >= 0.0) {
      double s = C / (-B + std::sqrt(disc));
      double axial = (mw + dw * s) / ww;
      if (s <= 1.0 && axial >= 0.0 && axial <= 1.0) KeepEarliest(best, s);
    }
  }
  return best;
}

std::optional<double> FirstEntryRoundedBox(const glm::dvec3& p0, const glm::dvec3& d,
                                           const glm::dvec3& half, double radius) {
  if (DistanceSquaredToBox(p0, half) <= radius * radius) return 0.0;

  // Entry into the box grown by the radius on every side (slab test).
  double tMin = 0.0;
  double tMax = 1.0;
  for (int i = 0; i < 3; ++i) {
    double e = half[i] + radius;
    if (d[i] == 0.0) {
      if (p0[i] < -e || p0[i] > e) return std::nullopt;
      continue;
    }
    double inv = 1.0 / d[i];
    double t1 = (-e - p0[i]) * inv;
    double t2 = (e - p0[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return std::nullopt;
  }
  if (radius <= 0.0) return tMin;

  // Which rounded part of the grown box the entry point lies over: a face (flat, exact), an
  // edge (a capsule) or a corner (three capsules meeting there). A path that enters an edge
  // or corner region and misses its capsules cannot reach a face afterwards.
  glm::dvec3 q = p0 + d * tMin;
  int outside = 0;
  int count = 0;
  glm::dvec3 corner{0.0};
  for (int i = 0; i < 3; ++i) {
    corner[i] = q[i] < 0.0 ? -half[i] : half[i];
    if (q[i] < -half[i] || q[i] > half[i]) {
      outside |= 1 << i;
      ++count;
    }
  }
  if (count <= 1) return tMin;
  if (count == 2) {
    int axis = (outside & 1) == 0 ? 0 : ((outside & 2) == 0 ? 1 : 2);
    glm::dvec3 a = corner;
    glm::dvec3 b = corner;
    a[axis] = -half[axis];
    b[axis] = half[axis];
    return FirstEntryCapsule(p0, d, a, b, radius);
  }
  std::optional<double> best;
  for (int axis = 0; axis < 3; ++axis) {
    glm::dvec3 other = corner;
    other[axis] = -corner[axis];
    KeepEarliest(best, FirstEntryCapsule(p0, d, corner, other, radius));
  }
  return best;
}

glm::dvec3 BoxNormalAt(const glm::dvec3& p, const glm::dvec3& half) {
  glm::dvec3 q = p - ClosestPointOnBox(p, half);
  double len2 = glm::dot(q, q);
  if (len2 > 0.0) return q / std::sqrt(len2);
  int axis = 0;
  double least = half[0] - std::abs(p[0]);
  for (int i = 1; i < 3; ++i) {
    double depth = half[i] - std::abs(p[i]);
    if (depth < least) {
      least = depth;
      axis = i;
    }
  }
  glm::dvec3 n{0.0};
  n[axis] = p[axis] < 0.0 ? -1.0 : 1.0;
  return n;
}

}  // namespace Engine::Physics::Detail
