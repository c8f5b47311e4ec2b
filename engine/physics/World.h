#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Engine::Physics {

/// A rigid-body world made for a pool table: spheres (balls) and boxes (felt, cushions,
/// pockets as triggers).
///
/// Step advances from contact to contact: it computes the exact time of every impact along
/// the bodies' paths, moves everything to the earliest one, resolves it and goes on until the
/// step's end, so nothing tunnels or overlaps at any speed. A sphere resting on the upward face
/// of a static box is on the felt (see FeltDef). The same calls in the same order give
/// bit-identical results: there are no threads and no unordered containers.
///
/// Simultaneous impacts (a frozen rack) are resolved in passes over the touching pairs in a
/// fixed order. Touching pairs that do not close in are resting contacts: they never bounce,
/// and pairs that their paths would press together (a spinning ball against a cushion) keep
/// their distance. Limits: boxes never collide with boxes; triggers report spheres only;
/// balls resting on other balls off the felt (a pile in a pocket's bin) are held by small
/// corrections and may keep shifting instead of coming to rest.
///
/// Every per-body call checks its id: a null or stale id throws std::logic_error (IsValid is
/// the non-throwing check). Bad values (negative radius, mass <= 0, layer > 31, non-finite
/// numbers) throw std::invalid_argument. Events are collected during Step and read after it;
/// the next Step clears them.
class World {
 public:
  explicit World(const WorldDef& def = {});
  ~World();
  World(const World&);
  World& operator=(const World&);
  World(World&&) noexcept;
  World& operator=(World&&) noexcept;

  // Bodies
  BodyId CreateBody(const BodyDef& def);
  void DestroyBody(BodyId id);
  bool IsValid(BodyId id) const;
  std::size_t BodyCount() const { return liveCount_; }

  ShapeType GetShape(BodyId id) const;
  glm::dvec3 GetPosition(BodyId id) const;
  /// Teleports: no sweep, no contact on the way.
  void SetPosition(BodyId id, const glm::dvec3& position);
  glm::dquat GetRotation(BodyId id) const;
  void SetRotation(BodyId id, const glm::dquat& rotation);
  glm::dvec3 GetVelocity(BodyId id) const;
  /// A kinematic body keeps the value but is not moved by it (and meets others as standing).
  void SetVelocity(BodyId id, const glm::dvec3& velocity);
  glm::dvec3 GetAngularVelocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, const glm::dvec3& angularVelocity);
  /// The velocity (or angular velocity) of a live body; null for a null or stale id instead of
  /// throwing, for owners that keep a value of their own while they have no body.
  const glm::dvec3* FindVelocity(BodyId id) const;
  const glm::dvec3* FindAngularVelocity(BodyId id) const;
  /// A live body that is not kinematic (false for a null or stale id, no throw).
  bool IsDynamic(BodyId id) const;
  /// The pose of a live dynamic body in one look-up; false, with nothing read, for a kinematic
  /// body or a null or stale id.
  bool GetDynamicPose(BodyId id, glm::dvec3& position, glm::dquat& rotation) const;
  /// Sets the velocity (or angular velocity) of a dynamic body and leaves a kinematic one as it
  /// is; false, with nothing set, for a null or stale id.
  bool SetVelocityIfDynamic(BodyId id, const glm::dvec3& velocity);
  bool SetAngularVelocityIfDynamic(BodyId id, const glm::dvec3& angularVelocity);
  /// Adds impulse / mass to the velocity. Ignored by kinematic bodies.
  void AddImpulse(BodyId id, const glm::dvec3& impulse);
  /// Adds the inverse inertia tensor times the angular impulse to the angular velocity.
  /// Ignored by kinematic bodies.
  void AddTorqueImpulse(BodyId id, const glm::dvec3& angularImpulse);

  double GetMass(BodyId id) const;
  void SetMass(BodyId id, double mass);
  /// Principal moments about the body's local axes. Derived from shape and mass (solid sphere
  /// 2/5 m r^2, solid box) unless set; the felt model always treats a sphere as solid.
  glm::dvec3 GetInertiaTensor(BodyId id) const;
  void SetInertiaTensor(BodyId id, const glm::dvec3& principalMoments);
  /// Back to the tensor derived from shape and mass.
  void ResetInertiaTensor(BodyId id);
  double GetDrag(BodyId id) const;
  void SetDrag(BodyId id, double drag);
  double GetAngularDrag(BodyId id) const;
  void SetAngularDrag(BodyId id, double angularDrag);
  double GetMaxAngularVelocity(BodyId id) const;
  void SetMaxAngularVelocity(BodyId id, double maxAngularVelocity);
  bool IsKinematic(BodyId id) const;
  /// Becoming kinematic stops the body (velocity and angular velocity become zero).
  void SetKinematic(BodyId id, bool kinematic);
  bool GetUseGravity(BodyId id) const;
  void SetUseGravity(BodyId id, bool useGravity);
  bool IsTrigger(BodyId id) const;
  void SetTrigger(BodyId id, bool trigger);
  bool IsColliderEnabled(BodyId id) const;
  /// A disabled collider leaves every contact and trigger it was in without an event.
  void SetColliderEnabled(BodyId id, bool enabled);
  uint32_t GetLayer(BodyId id) const;
  void SetLayer(BodyId id, uint32_t layer);
  Material GetMaterial(BodyId id) const;
  void SetMaterial(BodyId id, const Material& material);
  uint64_t GetUserData(BodyId id) const;
  void SetUserData(BodyId id, uint64_t userData);
  double GetRadius(BodyId id) const;
  void SetRadius(BodyId id, double radius);
  glm::dvec3 GetHalfExtents(BodyId id) const;
  void SetHalfExtents(BodyId id, const glm::dvec3& halfExtents);
  /// True when, as of the last step, the sphere rests on the felt (the upward face of a
  /// static box) rather than flying.
  bool IsSupported(BodyId id) const;
  /// Velocity and angular velocity exactly zero.
  bool IsAtRest(BodyId id) const;

  // World settings
  const glm::dvec3& GetGravity() const { return def_.gravity; }
  void SetGravity(const glm::dvec3& gravity);
  const FeltDef& GetFelt() const { return def_.felt; }
  void SetFelt(const FeltDef& felt);
  Combine GetBounceCombine() const { return def_.bounceCombine; }
  void SetBounceCombine(Combine combine) { def_.bounceCombine = combine; }
  double GetBounceThreshold() const { return def_.bounceThreshold; }
  void SetBounceThreshold(double speed);
  double GetSphereFriction() const { return def_.sphereFriction; }
  void SetSphereFriction(double friction);

  // Simulation
  /// Advances the world by dt seconds (nothing for dt <= 0).
  void Step(double dt);
  /// Impacts that began a contact during the last Step, in the order they happened.
  const std::vector<ContactEvent>& Contacts() const { return contacts_; }
  /// Spheres that started overlapping a trigger during the last Step, once per entry.
  const std::vector<TriggerEvent>& TriggerEnters() const { return triggerEnters_; }
  /// Spheres that stopped overlapping a trigger by the end of the last Step.
  const std::vector<TriggerEvent>& TriggerExits() const { return triggerExits_; }

  // Queries (on the state after the last Step). Colliders that contain the origin of a ray,
  // or overlap a cast sphere where it starts, are not hit.
  /// Nearest hit of the ray within maxDistance; `direction` need not be normalised.
  std::optional<RayHit> RayCast(const glm::dvec3& origin, const glm::dvec3& direction,
                                double maxDistance, const QueryFilter& filter = {}) const;
  /// Nearest collider that a sphere of `radius` moved from `origin` along `direction` touches
  /// within maxDistance. A collider touched exactly at the start counts (distance 0) when the
  /// sphere moves into it.
  std::optional<RayHit> SphereCast(const glm::dvec3& origin, double radius,
                                   const glm::dvec3& direction, double maxDistance,
                                   const QueryFilter& filter = {}) const;
  /// Bodies whose colliders overlap or touch the sphere, in index order.
  std::vector<BodyId> OverlapSphere(const glm::dvec3& centre, double radius,
                                    const QueryFilter& filter = {}) const;
  bool CheckSphere(const glm::dvec3& centre, double radius, const QueryFilter& filter = {}) const;

 private:
  struct Body;
  struct Contact;
  struct Candidate;

  Body& Get(BodyId id);
  const Body& Get(BodyId id) const;
  BodyId IdOf(uint32_t index) const;

  // Step stages (World.cpp).
  void UpdateSupport();
  void Predict(double h);
  void FindContacts(bool lastResort);
  void ResolveImpacts();
  bool KickResting(double h);
  void Advance(double h, double fraction);
  void ConstrainPaths();
  /// Returns true when it moved a body.
  bool Settle();
  void UpdateBounds(Body& body);
  void PruneTouching();
  void FinishStep(double dt);

  bool Touching(uint32_t a, uint32_t b) const;
  void MarkTouching(uint32_t a, uint32_t b);
  void ForgetBody(uint32_t index);
  /// The body rests on no felt and, if it is a box, carries no sphere: for whenever it moves
  /// or changes, so that the support is looked for again.
  void Unsupport(uint32_t index);
  /// Relative velocity of A against B along the contact normal (negative: closing in).
  double NormalSpeed(const Contact& contact) const;
  /// An impulse along the normal (and, between spheres, friction); reports a new contact.
  void ApplyImpact(Contact& contact, double restitution);
  void RefreshContact(Contact& contact) const;
  /// Normal, point and gap of sphere A against box B, given A's centre in B's frame.
  void BoxContact(Contact& contact, const glm::dvec3& local) const;
  /// Inelastic passes until none of the pairs closes in (or the passes run out).
  void StopClosing(std::vector<Contact>& contacts);

  WorldDef def_;
  std::vector<Body> bodies_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> spheres_;  // live sphere indices, ascending
  std::vector<uint32_t> boxes_;    // live box indices, ascending
  std::size_t liveCount_ = 0;

  std::vector<uint64_t> touching_;  // pairs in contact since an impact, ascending keys
  std::vector<uint64_t> inside_;    // (trigger, sphere) pairs overlapping, ascending keys

  std::vector<ContactEvent> contacts_;
  std::vector<TriggerEvent> triggerEnters_;
  std::vector<TriggerEvent> triggerExits_;

  // Scratch of the current step, kept to avoid allocating every step.
  std::vector<Contact> touchingNow_;
  std::vector<Contact> settleNow_;
  std::vector<Contact> pressed_;
  std::vector<uint32_t> kicked_;
  std::vector<Candidate> sphereCandidates_;
  std::vector<Candidate> boxCandidates_;
  std::vector<Candidate> sweepCandidates_;
  std::vector<uint32_t> activeSpheres_;  // positions in sphereCandidates_ of those in motion
  std::vector<uint32_t> activeBoxes_;
  std::vector<uint32_t> triggers_;  // live enabled triggers: spheres, then boxes, ascending
  bool triggersStale_ = true;
  bool approachingNow_ = false;
  double earliest_ = 1.0;
};

}  // namespace Engine::Physics
