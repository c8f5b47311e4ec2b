#pragma once

// Internal to engine/physics: closed-form free motion of one body over an interval, used by
// the solver between impacts.

#include <glm/glm.hpp>

namespace Engine::Physics::Detail {

/// A body's motion `s` seconds into an interval, relative to its start.
struct MotionSample {
  glm::dvec3 displacement{0.0};
  glm::dvec3 velocity{0.0};
  glm::dvec3 angularVelocity{0.0};
  /// Integral of the angular velocity (a rotation vector).
  glm::dvec3 turn{0.0};
};

/// Free motion that needs no collision to evaluate: standing still, flying under a constant
/// acceleration, or a sphere on the felt.
///
/// On the felt the state is split into the slip of the contact point u = v + r (n x w) and
/// the rolling velocity the ball heads for, q = v - (2/7) u. Sliding friction only shrinks u,
/// at (7/2) mu g along a fixed direction; rolling resistance only shrinks q, at mu_r g; spin
/// about n decays on its own. So v = q + (2/7) u is exact at any time, the energy
/// (7/10) m q^2 + (1/7) m u^2 + (1/2) I w_n^2 never grows, and a ball hit without spin rolls
/// at 5/7 of its speed once u is gone. With no sliding friction the ball's travel and spin are
/// independent and rolling resistance slows the travel alone.
class Motion {
 public:
  static Motion Still();
  static Motion Flight(const glm::dvec3& velocity, const glm::dvec3& angularVelocity,
                       const glm::dvec3& acceleration);
  /// `velocity` must lie in the felt's plane (normal `normal`, unit length). `load` is the
  /// acceleration pressing the ball onto the felt (g along the normal); the decelerations are
  /// the coefficients times it.
  static Motion Felt(const glm::dvec3& velocity, const glm::dvec3& angularVelocity,
                     const glm::dvec3& normal, double radius, double slidingFriction,
                     double rollingResistance, double spinDeceleration, double load);

  /// The same three, set in place: the solver predicts every body on every interval, and a
  /// fresh Motion to copy from costs more than the arithmetic.
  void SetStill() { kind_ = Kind::Still; }
  void SetFlight(const glm::dvec3& velocity, const glm::dvec3& angularVelocity,
                 const glm::dvec3& acceleration);
  void SetFelt(const glm::dvec3& velocity, const glm::dvec3& angularVelocity,
               const glm::dvec3& normal, double radius, double slidingFriction,
               double rollingResistance, double spinDeceleration, double load);

  MotionSample At(double s) const;
  /// True when the body stays exactly where and as it is.
  bool IsStill() const { return kind_ == Kind::Still; }

 private:
  enum class Kind : unsigned char { Still, Flight, Felt, FeltFrictionless };
  Kind kind_ = Kind::Still;
  glm::dvec3 velocity_{0.0};
  glm::dvec3 angularVelocity_{0.0};  // flight; tangential spin of a frictionless slide
  glm::dvec3 acceleration_{0.0};
  glm::dvec3 normal_{0.0};
  double radius_ = 0.0;
  glm::dvec3 slip_{0.0};     // u at the start
  glm::dvec3 rolling_{0.0};  // q at the start
  double slipTime_ = 0.0;    // when u reaches zero (infinity: never)
  double rollTime_ = 0.0;    // when q (or a frictionless slide's v) reaches zero
  double spin_ = 0.0;        // w . n at the start
  double spinTime_ = 0.0;
};

}  // namespace Engine::Physics::Detail
