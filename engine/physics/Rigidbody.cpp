/*
 * Holds a rigidbody's settings and motion on behalf of game code and passes them to the physics
 * world. Setting changes are stored in the component first, then the scene is told to refresh,
 * since it receives nothing but the component itself. Velocities skip that path: they are read
 * from and written to the body through the cached scene and id, and fall back to pending values
 * while no valid body exists. Forces become impulses, and drawing blends the poses recorded around
 * the last step.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsScene.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

namespace {

glm::dvec3 Double(const glm::vec3& v) { return glm::dvec3(v); }

/// The fixed step forces are spread over: the current runtime's, or the default one.
double FixedStep() {
  Runtime* runtime = Runtime::CurrentOrNull();
  return runtime ? runtime->FixedDeltaTime() : RuntimeOptions{}.fixedDeltaTime;
}

/// The body carrying this rigidbody's motion, or a null id.
Physics::BodyId BodyFor(const Rigidbody& rb, PhysicsScene*& scene) {
  // The out-parameter is null exactly when no scene holds the body, and the id is then null too.
  // Callers may therefore use the scene once the id is known to be non-null.
  scene = PhysicsScene::Of(rb);
  return scene ? scene->BodyOf(rb) : Physics::BodyId{};
}

}  // namespace

void Rigidbody::SetMass(float mass) {
  // Written as a negated comparison so that NaN is refused as well; the old mass stays in place
  // when this throws.
  if (!(mass > 0.0f)) throw std::invalid_argument("Rigidbody mass must be positive");
  mass_ = mass;
  if (auto* scene = PhysicsScene::Find()) scene->Refresh(*this);
}

void Rigidbody::SetDrag(float drag) {
  // The world throws on negative drag, so negative values become 0 here.
  drag_ = drag < 0 ? 0 : drag;
  if (auto* scene = PhysicsScene::Find()) scene->Refresh(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag < 0 ? 0 : drag;
  if (auto* scene = PhysicsScene::Find()) scene->Refresh(*this);
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (auto* scene = PhysicsScene::Find()) scene->Refresh(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  if (kinematic) {
    stepped_ = false;  // what it is drawn from starts again at its next step
    pendingVelocity_ = glm::vec3(0.0f);
    pendingAngularVelocity_ = glm::vec3(0.0f);
  }
  if (auto* scene = PhysicsScene::Find()) scene->Refresh(*this);
}

void Rigidbody::SetMaxAngularVelocity(float limit) {
  // A limit of 0 stops all spin, because the world scales any faster spin down to the limit.
  maxAngularVelocity_ = limit < 0 ? 0 : limit;
  if (auto* scene = PhysicsScene::Find()) scene->Refresh(*this);
}

// The game reads and sets every ball's motion every step: one check of the body each.
glm::vec3 Rigidbody::Velocity() const {
  const glm::dvec3* v = scene_ ? scene_->World().FindVelocity(body_) : nullptr;
  return v ? glm::vec3(*v) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  // The call returns false only for a stale or null id. A kinematic body returns true and drops
  // the value, so nothing is left pending.
  if (!scene_ || !scene_->World().SetVelocityIfDynamic(body_, Double(velocity))) pendingVelocity_ = velocity;
}

glm::vec3 Rigidbody::AngularVelocity() const {
  const glm::dvec3* w = scene_ ? scene_->World().FindAngularVelocity(body_) : nullptr;
  return w ? glm::vec3(*w) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
  // The spin limit is applied when the world steps, so until then a larger value reads back
  // unclamped.
  if (!scene_ || !scene_->World().SetAngularVelocityIfDynamic(body_, Double(angularVelocity)))
    pendingAngularVelocity_ = angularVelocity;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (isKinematic_) return;
  const double dt = FixedStep();
  glm::dvec3 impulse = Double(force);
  // Each mode is reduced to mass × velocity. With mass 2 and a step of 0.02, a Force of 10 gives
  // impulse 0.2 and adds 0.1 to the velocity; an Acceleration of 10 gives 0.4 and adds 0.2.
  switch (mode) {
    case ForceMode::Force:
      impulse *= dt;
      break;
    case ForceMode::Acceleration:
      impulse *= dt * mass_;
      break;
    case ForceMode::Impulse:
      break;
    case ForceMode::VelocityChange:
      impulse *= mass_;
      break;
  }
  PhysicsScene* scene = nullptr;
  const auto body = BodyFor(*this, scene);
  if (body.IsNull()) {
    pendingVelocity_ += glm::vec3(impulse / static_cast<double>(mass_));
  } else {
    scene->World().AddImpulse(body, impulse);
  }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (isKinematic_) return;
  PhysicsScene* scene = nullptr;
  const auto body = BodyFor(*this, scene);
  if (body.IsNull()) return;  // spin needs the shape's inertia: only bodies in the simulation take it
  const double dt = FixedStep();
  glm::dvec3 j = Double(torque);
  switch (mode) {
    case ForceMode::Force:
      j *= dt;
      break;
    case ForceMode::Impulse:
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Mass-free modes change the angular velocity directly.
      const glm::dvec3 dw = mode == ForceMode::Acceleration ? j * dt : j;
      scene->World().SetAngularVelocity(body, scene->World().GetAngularVelocity(body) + dw);
      return;
    }
  }
  scene->World().AddTorqueImpulse(body, j);
}

void Rigidbody::ResetInertiaTensor() {
  PhysicsScene* scene = nullptr;
  const auto body = BodyFor(*this, scene);
  if (!body.IsNull()) scene->World().ResetInertiaTensor(body);
}

glm::vec3 Rigidbody::Position() const { return GetTransform().Position(); }

Rigidbody::Pose Rigidbody::InterpolatedPose(float fraction) const {
  const Transform& t = GetTransform();
  const Pose now{t.Position(), t.Rotation()};
  // Exact comparison is intended: any difference from the recorded end pose means the transform
  // was changed after the step.
  if (!stepped_ || isKinematic_ || now.position != stepEnd_.position || now.rotation != stepEnd_.rotation) return now;
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  return {glm::mix(stepStart_.position, stepEnd_.position, f), glm::slerp(stepStart_.rotation, stepEnd_.rotation, f)};
}

void Rigidbody::OnEnable() {
  if (auto* scene = PhysicsScene::Find()) scene->Refresh(*this);
}

}  // namespace Engine
