#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace Engine::Physics {

// Units: the table's world units (1 unit = 0.1 m), seconds, mass in the game's units (a ball
// weighs 1). All state is kept in doubles.

/// Handle to a body of a World. The generation changes whenever a slot is reused, so an id
/// kept past DestroyBody is recognised as stale instead of reaching the new occupant.
/// The default value is the null id (generation 0 is never issued).
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool IsNull() const { return generation == 0; }
  friend bool operator==(const BodyId&, const BodyId&) = default;
};

enum class ShapeType : uint8_t { Sphere, Box };

/// How the bounciness of two touching materials is combined (the common engines' rules).
enum class Combine : uint8_t { Average, Minimum, Multiply, Maximum };

/// Surface properties of a body's collider.
struct Material {
  /// Restitution of impacts, 0 (dead) to 1 (elastic); combined per contact by WorldDef::bounceCombine.
  /// The default suits pool balls; cushions and felt normally set their own.
  double bounciness = 0.93;
  /// Caps the felt's sliding friction for a sphere on a box: the coefficient used is
  /// min(FeltDef::slidingFriction, sphere's dynamicFriction, box's dynamicFriction), so 0 on
  /// either surface means a frictionless slide (the ball keeps its line and its spin).
  double dynamicFriction = 0.6;
  /// Kept for the component layer; a rolling ball never slips in this model, so it is unused.
  double staticFriction = 0.6;
};

/// Everything needed to create a body. Boxes are normally static geometry (kinematic);
/// dynamic boxes move and collide with spheres, but boxes never collide with boxes.
struct BodyDef {
  ShapeType shape = ShapeType::Sphere;
  /// Sphere radius, world units.
  double radius = 0.5;
  /// Box half extents along its local axes, world units.
  glm::dvec3 halfExtents{0.5, 0.5, 0.5};
  glm::dvec3 position{0.0};
  glm::dquat rotation = glm::identity<glm::dquat>();
  glm::dvec3 velocity{0.0};
  /// Radians per second, world axes.
  glm::dvec3 angularVelocity{0.0};
  double mass = 1.0;
  /// Per second, applied once per step as v *= 1 / (1 + drag * dt).
  double drag = 0.0;
  double angularDrag = 0.05;
  /// Radians per second. The common engine's default; pool balls need far more (the game
  /// sets 8000), since a ball rolling at v needs v / radius.
  double maxAngularVelocity = 7.0;
  /// Not moved by the solver (only by SetPosition / SetRotation); infinite mass in contacts.
  bool isKinematic = false;
  bool useGravity = true;
  /// Reports trigger events for spheres that overlap it and never collides.
  bool isTrigger = false;
  /// The collider's enabled flag: a body with a disabled collider still moves (and falls)
  /// but touches nothing and is invisible to queries.
  bool enabled = true;
  /// 0..31; queries select layers by mask bit.
  uint32_t layer = 0;
  Material material;
  /// Free for the owner, e.g. to map a body back to its component.
  uint64_t userData = 0;

  static BodyDef Sphere(double radius, const glm::dvec3& position) {
    BodyDef def;
    def.shape = ShapeType::Sphere;
    def.radius = radius;
    def.position = position;
    return def;
  }
  /// A static box: kinematic, no gravity.
  static BodyDef StaticBox(const glm::dvec3& halfExtents, const glm::dvec3& position) {
    BodyDef def;
    def.shape = ShapeType::Box;
    def.halfExtents = halfExtents;
    def.position = position;
    def.isKinematic = true;
    def.useGravity = false;
    return def;
  }
};

/// The cloth under a sphere that rests on the upward face of a box ("supported").
/// A supported sphere slides until its contact point stops slipping, then rolls; its spin
/// about the vertical decays on its own.
struct FeltDef {
  /// Coulomb coefficient while the contact point slips (real cloth: about 0.2); materials can
  /// only lower it (see Material::dynamicFriction).
  double slidingFriction = 0.2;
  /// Rolling resistance coefficient: a rolling ball decelerates at rollingResistance * g
  /// (real cloth: about 0.01). A frictionless slide decelerates at the same rate.
  double rollingResistance = 0.01;
  /// Deceleration of the spin about the vertical, radians per second squared.
  double spinDeceleration = 10.0;
  /// A sphere reaching the felt slower than this (units per second) lands dead instead of
  /// bouncing, so a ball put down on the cloth never jitters.
  double landingSpeed = 1.0;
};

struct WorldDef {
  /// Units per second squared: 9.81 m/s^2 is 98.1 units/s^2 at 1 unit = 0.1 m.
  glm::dvec3 gravity{0.0, -98.1, 0.0};
  FeltDef felt;
  Combine bounceCombine = Combine::Average;
  /// Impacts closing slower than this (units per second) do not bounce, so resting contacts
  /// (a ball on other balls, balls frozen together) settle instead of chattering forever.
  double bounceThreshold = 0.05;
  /// Friction coefficient between two spheres at impact (cut-induced throw); 0 = off.
  double sphereFriction = 0.0;
};

/// An impact that began a contact between two bodies during the last Step.
/// For a sphere and a box, A is the sphere; for two spheres, A has the lower index.
struct ContactEvent {
  BodyId bodyA;
  BodyId bodyB;
  /// Where the surfaces touch.
  glm::dvec3 point{0.0};
  /// Unit normal pointing from B towards A (A's side of the contact).
  glm::dvec3 normal{0.0};
  /// Speed at which the surfaces approached along the normal, before the impact (>= 0).
  double normalSpeed = 0.0;
  uint64_t userDataA = 0;
  uint64_t userDataB = 0;
};

/// A sphere started (or stopped) overlapping a trigger during the last Step.
struct TriggerEvent {
  BodyId trigger;
  BodyId other;
  uint64_t triggerUserData = 0;
  uint64_t otherUserData = 0;
};

struct RayHit {
  BodyId body;
  /// On the surface of the hit collider.
  glm::dvec3 point{0.0};
  /// Surface normal of the hit collider at `point`, facing the caster.
  glm::dvec3 normal{0.0};
  /// Along the normalised cast direction, from the origin to the impact (for a sphere cast,
  /// how far its centre travelled).
  double distance = 0.0;
  /// Centre of the cast sphere at the impact (equal to `point` for a ray).
  glm::dvec3 centre{0.0};
  uint64_t userData = 0;
};

/// Which colliders a query sees. Disabled colliders are never seen.
struct QueryFilter {
  QueryFilter() = default;
  /// A filter by layers alone, so a bare mask can be passed where a filter is expected.
  QueryFilter(uint32_t mask) : layerMask(mask) {}  // NOLINT(google-explicit-constructor)

  /// Bit i selects layer i.
  uint32_t layerMask = 0xFFFFFFFFu;
  bool includeTriggers = false;
  /// One body to skip (e.g. the caster's own ball); null skips nothing.
  BodyId ignore;
};

}  // namespace Engine::Physics
