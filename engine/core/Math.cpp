/*
 * Builds and takes apart rotations and does small vector and angle sums on top of GLM. Degrees are
 * converted to radians only around the GLM and trigonometric calls. Degenerate input, such as a
 * zero axis or direction, is caught before a division and gives the identity, zero or the
 * unchanged vector instead of NaN.
 */
#include "engine/core/Math.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Math {

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
  const float length = glm::length(axis);
  // The quaternion constructor takes w first, so this is the identity.
  if (length < 1e-12f) return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * Deg2Rad, axis / length);
}

glm::quat Euler(const glm::vec3& degrees) {
  // The rightmost factor acts first: roll, then pitch, then yaw. EulerAngles relies on this exact
  // order.
  return AngleAxis(degrees.y, Up) * AngleAxis(degrees.x, Right) * AngleAxis(degrees.z, Forward);
}

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // A tiny negative angle such as -1e-6 rounds to exactly 360 after the addition above; this
  // brings it back to 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

glm::vec3 EulerAngles(const glm::quat& qIn) {
  // R = Ry(yaw) * Rx(pitch) * Rz(roll). Its third row/column give pitch and yaw directly.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm is column-major: m[col][row].
  const float m12 = m[2][1];  // row 1, col 2
  // Rounding can push the sine just past 1, where asin returns NaN.
  const float sinPitch = std::clamp(-m12, -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw;
  float roll;
  // Beyond about 89.7 degrees of pitch the cosine factor in these four matrix elements nears zero,
  // so atan2 could no longer separate yaw from roll.
  if (std::abs(sinPitch) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);   // m02, m22
    roll = std::atan2(m[0][1], m[1][1]);  // m10, m11
  } else {
    // Gimbal lock: fold the roll into the yaw.
    roll = 0.0f;
    yaw = std::atan2(-m[0][2], m[0][0]);  // -m20, m00
  }
  return {Wrap360(pitch * Rad2Deg), Wrap360(yaw * Rad2Deg), Wrap360(roll * Rad2Deg)};
}

glm::quat LookRotation(const glm::vec3& forwardIn, const glm::vec3& upIn) {
  const float length = glm::length(forwardIn);
  if (length < 1e-12f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 forward = forwardIn / length;
  glm::vec3 right = glm::cross(upIn, forward);
  if (glm::length(right) < 1e-6f) {
    // Looking along the up axis: any right axis perpendicular to forward will do.
    right = glm::cross(std::abs(forward.x) < 0.9f ? Right : Up, forward);
    // The first cross product gave a perpendicular; crossing again brings it back near the chosen
    // axis. Looking along Up gives z first, then x, so right is (1, 0, 0) and up becomes (0, 0,
    // -1).
    right = glm::cross(forward, right);
  }
  right = glm::normalize(right);
  const glm::vec3 up = glm::cross(forward, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, up, forward)));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 a = SafeNormalize(from);
  const glm::vec3 b = SafeNormalize(to);
  if (glm::length(a) == 0.0f || glm::length(b) == 0.0f) return glm::quat(1, 0, 0, 0);
  // glm::rotation needs unit vectors, hence the normalised copies; for opposite directions it
  // picks a perpendicular axis itself.
  return glm::rotation(a, b);
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
  const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denominator < 1e-15f) return 0.0f;
  const float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Rad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float unsignedAngle = Angle(from, to);
  // Parallel and opposite vectors have a zero cross product and count as positive, so opposite
  // ones give +180.
  const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
  const float sq = glm::dot(normal, normal);
  if (sq < 1e-15f) return v;
  // Dividing by the squared length lets the normal have any length: (1, 3, 0) on normal (0, 2, 0)
  // loses 1.5 normals and gives (1, 0, 0).
  return v - normal * (glm::dot(v, normal) / sq);
}

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
  const float length = glm::length(v);
  if (length > maxLength && length > 0.0f) return v * (maxLength / length);
  return v;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
  const glm::vec3 delta = target - current;
  const float distance = glm::length(delta);
  // Returning the target itself avoids overshoot and lets callers reach it exactly.
  if (distance <= maxDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDelta;
}

glm::vec3 SafeNormalize(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

glm::vec2 SafeNormalize(const glm::vec2& v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : glm::vec2(0.0f);
}

bool Approximately(float a, float b) {
  // The second term is a floor: below magnitude 8 the tolerance stays at 8e-6, while at 1000 it is
  // 0.001.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8.0f);
}

// From 350 to 10 the remainder is -340, which becomes 20; from 10 to 350 it is 340, which becomes
// -20.
float DeltaAngle(float current, float target) {
  float delta = std::fmod(target - current, 360.0f);
  if (delta < 0.0f) delta += 360.0f;
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

}  // namespace Engine::Math
