#pragma once

// Internal to engine/physics: exact intersection tests between a moving point and the
// shapes the solver sweeps against. A moving sphere against a shape is a moving point against
// the shape grown by the sphere's radius, so everything here takes a point path
// p(s) = p0 + d * s for s in [0, 1].

#include <glm/glm.hpp>

#include <optional>

namespace Engine::Physics::Detail {

/// First s in [0, 1] at which p(s) is within `radius` of `centre`; 0 if p0 already is.
std::optional<double> FirstEntrySphere(const glm::dvec3& p0, const glm::dvec3& d,
                                       const glm::dvec3& centre, double radius);

/// First s in [0, 1] at which p(s) is within `radius` of the segment [a, b]; 0 if p0 already is.
std::optional<double> FirstEntryCapsule(const glm::dvec3& p0, const glm::dvec3& d,
                                        const glm::dvec3& a, const glm::dvec3& b, double radius);

/// First s in [0, 1] at which p(s) is within `radius` of the box [-half, half] (box frame);
/// 0 if p0 already is. With radius 0 this is a plain segment–box test.
std::optional<double> FirstEntryRoundedBox(const glm::dvec3& p0, const glm::dvec3& d,
                                           const glm::dvec3& half, double radius);

/// Point of the box [-half, half] nearest to p (box frame).
inline glm::dvec3 ClosestPointOnBox(const glm::dvec3& p, const glm::dvec3& half) {
  return glm::clamp(p, -half, half);
}

/// Outward normal of the box [-half, half] at the point nearest to p (box frame). For p inside,
/// the normal of the face it is closest to (ties: lowest axis, positive side).
glm::dvec3 BoxNormalAt(const glm::dvec3& p, const glm::dvec3& half);

/// Squared distance from p to the box [-half, half] (box frame); 0 inside.
inline double DistanceSquaredToBox(const glm::dvec3& p, const glm::dvec3& half) {
  glm::dvec3 q = p - ClosestPointOnBox(p, half);
  return glm::dot(q, q);
}

}  // namespace Engine::Physics::Detail
