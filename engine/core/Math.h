#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::Math {

// Conventions: y is up, z is forward, x is right; angles at the API are in degrees.
// Euler angles apply z (roll), then x (pitch), then y (yaw), as in the common engines.

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

inline const glm::vec3 Forward{0.0f, 0.0f, 1.0f};
inline const glm::vec3 Right{1.0f, 0.0f, 0.0f};
inline const glm::vec3 Up{0.0f, 1.0f, 0.0f};

/// Rotation of `degrees` about `axis` (need not be normalised).
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
/// Rotation from Euler angles in degrees (z, then x, then y).
glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }
/// Euler angles in degrees, each in [0, 360), such that Euler(EulerAngles(q)) == q.
glm::vec3 EulerAngles(const glm::quat& q);
/// Rotation whose forward axis is `forward` and whose up axis is as close to `up` as possible.
/// A zero `forward` gives the identity.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Up);
/// Smallest rotation that turns direction `from` into direction `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

/// Mirror of `direction` about the plane with normal `normal` (normal must be unit length).
inline glm::vec3 Reflect(const glm::vec3& direction, const glm::vec3& normal) {
  return direction - 2.0f * glm::dot(direction, normal) * normal;
}
/// Unsigned angle in degrees between two directions (0 when either is zero).
float Angle(const glm::vec3& from, const glm::vec3& to);
/// Angle in degrees from `from` to `to`; positive when cross(from, to) points along `axis`.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal);
/// `v` scaled down to at most `maxLength`.
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
/// `v` normalised, or zero when it is (nearly) zero.
glm::vec3 SafeNormalize(const glm::vec3& v);
glm::vec2 SafeNormalize(const glm::vec2& v);

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
/// True when two floats are equal up to a relative tolerance fit for game values.
bool Approximately(float a, float b);
/// Shortest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

}  // namespace Engine::Math
