/*
 * Computes a body's displacement, velocity and turn at a given time in closed form, without
 * stepping. A setter sorts the starting state into a kind and works out when each decaying part
 * stops. At then evaluates that kind from the stored start state and changes nothing, so times can
 * be sampled in any order. Velocities and displacements on the felt share the same stop times,
 * which keeps the two consistent.
 */
#include "engine/physics/Motion.h"

#include <cmath>
#include <limits>

namespace Engine::Physics::Detail {

namespace {

constexpr double Never = std::numeric_limits<double>::infinity();

// A quantity decaying linearly from 1 to 0 at time `end`, and its integral.
double Remaining(double s, double end) {
  // With `end` 2 and `s` 0.5, 0.75 is left. An `end` of 0 gives 0 without reaching the division,
  // for `s` from 0 up.
  if (end == Never) return 1.0;
  return s >= end ? 0.0 : 1.0 - s / end;
}
double Integral(double s, double end) {
  if (end == Never) return s;
  // From `end` on, the area stays that of the whole triangle: with `end` 2 it is 0.4375 at `s` 0.5
  // and 1 from `s` 2 on.
  return s >= end ? 0.5 * end : s - s * s / (2.0 * end);
}

// Time for a magnitude to reach zero at a constant deceleration.
double StopTime(double magnitude, double deceleration) {
  // Zero is tested first so that something already at rest stops at 0 even without deceleration,
  // rather than never; SetFelt needs this to recognise a still ball.
  if (magnitude == 0.0) return 0.0;
  if (deceleration <= 0.0) return Never;
  return magnitude / deceleration;
}

}  // namespace

Motion Motion::Still() { return Motion{}; }

Motion Motion::Flight(const glm::dvec3& velocity, const glm::dvec3& angularVelocity,
                      const glm::dvec3& acceleration) {
  Motion m;
  m.SetFlight(velocity, angularVelocity, acceleration);
  return m;
}

Motion Motion::Felt(const glm::dvec3& velocity, const glm::dvec3& angularVelocity,
                    const glm::dvec3& normal, double radius, double slidingFriction,
                    double rollingResistance, double spinDeceleration, double load) {
  Motion m;
  m.SetFelt(velocity, angularVelocity, normal, radius, slidingFriction, rollingResistance,
            spinDeceleration, load);
  return m;
}

// Each kind sets every field that At reads for it; the others keep whatever they held.
void Motion::SetFlight(const glm::dvec3& velocity, const glm::dvec3& angularVelocity,
                       const glm::dvec3& acceleration) {
  kind_ = Kind::Flight;
  velocity_ = velocity;
  angularVelocity_ = angularVelocity;
  acceleration_ = acceleration;
}

void Motion::SetFelt(const glm::dvec3& velocity, const glm::dvec3& angularVelocity,
                     const glm::dvec3& normal, double radius, double slidingFriction,
                     double rollingResistance, double spinDeceleration, double load) {
  if (velocity == glm::dvec3(0.0) && angularVelocity == glm::dvec3(0.0)) {
    SetStill();
    return;
  }
  normal_ = normal;
  radius_ = radius;
  spin_ = glm::dot(angularVelocity, normal);
  spinTime_ = StopTime(std::abs(spin_), spinDeceleration);
  glm::dvec3 tangentialSpin = angularVelocity - normal * spin_;
  if (slidingFriction > 0.0) {
    kind_ = Kind::Felt;
    // A ball at speed 7 without spin has slip 7 and rolling 7 - 2 = 5. At adds 2/7 of the
    // remaining slip back, giving 7 at the start and less as the slip fades. `radius` must not be
    // zero, as At divides by it.
    slip_ = velocity + radius * glm::cross(normal, tangentialSpin);
    rolling_ = velocity - slip_ * (2.0 / 7.0);
    slipTime_ = StopTime(glm::length(slip_), 3.5 * slidingFriction * load);
    rollTime_ = StopTime(glm::length(rolling_), rollingResistance * load);
    if (slipTime_ == 0.0 && rollTime_ == 0.0 && spinTime_ == 0.0) SetStill();
  } else {
    kind_ = Kind::FeltFrictionless;
    velocity_ = velocity;
    angularVelocity_ = tangentialSpin;
    rollTime_ = StopTime(glm::length(velocity), rollingResistance * load);
    // The tangential spin has no stop time in this kind, so it must itself be zero for the ball to
    // count as still.
    if (rollTime_ == 0.0 && spinTime_ == 0.0 && glm::dot(tangentialSpin, tangentialSpin) == 0.0)
      SetStill();
  }
}

MotionSample Motion::At(double s) const {
  MotionSample out;
  switch (kind_) {
    case Kind::Still:
      break;
    case Kind::Flight:
      out.displacement = velocity_ * s + acceleration_ * (0.5 * s * s);
      out.velocity = velocity_ + acceleration_ * s;
      out.angularVelocity = angularVelocity_;
      out.turn = angularVelocity_ * s;
      break;
    case Kind::Felt: {
      glm::dvec3 slip = slip_ * Remaining(s, slipTime_);
      glm::dvec3 rolling = rolling_ * Remaining(s, rollTime_);
      glm::dvec3 slipIntegral = slip_ * Integral(s, slipTime_);
      glm::dvec3 rollingIntegral = rolling_ * Integral(s, rollTime_);
      out.displacement = rollingIntegral + slipIntegral * (2.0 / 7.0);
      out.velocity = rolling + slip * (2.0 / 7.0);
      // r (n x w_t) = u - v = (5/7) u - q, and w_t = (n x w_t) x n.
      out.angularVelocity = glm::cross((slip * (5.0 / 7.0) - rolling) / radius_, normal_);
      out.turn = glm::cross((slipIntegral * (5.0 / 7.0) - rollingIntegral) / radius_, normal_);
      break;
    }
    case Kind::FeltFrictionless:
      out.displacement = velocity_ * Integral(s, rollTime_);
      out.velocity = velocity_ * Remaining(s, rollTime_);
      out.angularVelocity = angularVelocity_;
      out.turn = angularVelocity_ * s;
      break;
  }
  if (kind_ == Kind::Felt || kind_ == Kind::FeltFrictionless) {
    // A spin of -4 that stops at 2 has magnitude 3 left at 0.5 and has turned by 1.75; the sign
    // then makes both negative about the normal.
    double sign = spin_ < 0.0 ? -1.0 : 1.0;
    double spin0 = std::abs(spin_);
    double spin = spin0 * Remaining(s, spinTime_);
    double spinIntegral = spin0 * Integral(s, spinTime_);
    out.angularVelocity += normal_ * (sign * spin);
    out.turn += normal_ * (sign * spinIntegral);
  }
  return out;
}

}  // namespace Engine::Physics::Detail
