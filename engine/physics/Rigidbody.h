#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace Engine {

enum class ForceMode {
  Force,           ///< mass × length / s², applied over the next fixed step
  Acceleration,    ///< length / s², over the next fixed step, mass ignored
  Impulse,         ///< mass × length / s, at once
  VelocityChange,  ///< length / s, at once, mass ignored
};

/// Makes the colliders of its object move under the simulation. Values set before the object
/// joins the simulation are kept and applied when it does.
class PhysicsScene;

class Rigidbody : public Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  float Mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear damping per second: v *= 1 / (1 + drag × dt) every step.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  /// A kinematic body is moved only by its transform and pushes dynamic bodies as if infinitely heavy.
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  /// Angular speed limit in radians per second.
  float MaxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float limit);

  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  /// Radians per second about each world axis.
  glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(const glm::vec3& angularVelocity);
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  /// Recomputes the inertia tensor from the collider's shape and mass.
  void ResetInertiaTensor();
  glm::vec3 Position() const;

  struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  /// The object's pose `fraction` (0..1) of the way from the state before the last physics
  /// step to the state after it, for drawing: motion looks smooth whatever the frame rate. The
  /// transform's own pose when the body is kinematic, has not been stepped, or game code has
  /// moved the object since (a teleport is shown at once, never swept).
  Pose InterpolatedPose(float fraction) const;

  void OnEnable() override;

 private:
  friend class PhysicsScene;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float maxAngularVelocity_ = 7.0f;
  // Kept while the body is not in the simulation.
  glm::vec3 pendingVelocity_{0.0f};
  glm::vec3 pendingAngularVelocity_{0.0f};
  // The transform's pose before and after the last step that moved the body (kept only for
  // drawing; the simulation never reads them).
  Pose stepStart_;
  Pose stepEnd_;
  bool stepped_ = false;
  uint64_t bodyKey_ = 0;  // the collider whose body carries this motion; 0 while there is none
  Physics::BodyId body_;  // that body, checked against the world on every use
  /// The physics scene that body lives in, set and cleared with it (and cleared when that scene
  /// goes first), so that the game's calls every step need not look the scene up.
  PhysicsScene* scene_ = nullptr;
};

}  // namespace Engine
