#include "engine/physics/World.h"

#include "engine/physics/Geometry.h"
#include "engine/physics/Motion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace Engine::Physics {

namespace {

// Tolerances, in world units and seconds. Positions near the table are about 10 units, so
// double round-off is around 1e-15; positions that went through floats on their way in are
// off by up to about 1e-7.
constexpr double kTouchGap = 1e-6;     // surfaces closer than this touch
// Much wider than kTouchGap on purpose: a pair that jitters between the two distances stays one
// contact and raises no second event.
constexpr double kSeparateGap = 1e-4;  // a contact ends once its surfaces are this far apart
constexpr double kClosingSpeed = 1e-9; // touching surfaces closing slower than this are at rest
// Compared with the change of distance along the normal over a whole interval, not with a speed.
constexpr double kPressDistance = 1e-12;
constexpr double kOverlapDepth = 1e-10;  // deeper overlaps of moving bodies are pushed apart
constexpr double kSupportCos = 0.999;  // the felt may tilt by about 2.5 degrees
// FinishStep sets a carried ball that is below both rest limits to exactly zero, which is what the
// exact comparisons in UpdateSupport and Predict look for.
constexpr double kRestSpeed = 1e-6;
constexpr double kRestSpin = 1e-4;
// Impacts resolved at one instant (a rack being broken) go round in passes; after
// kElasticPasses they turn inelastic, which always converges, and after kMaxPasses whatever
// still closes in is stopped. kMaxIterations bounds the contact-to-contact loop of a step.
constexpr int kElasticPasses = 64;
constexpr int kMaxPasses = 160;
// Bounds three loops: pushing overlaps apart, stopping closing pairs and constraining paths.
constexpr int kSettlePasses = 32;
constexpr int kPressRounds = 4;
constexpr int kMaxIterations = 4000;
// Used twice: as the number of extra iterations run as a last resort, and as the limit on repeated
// looks at the end of a step.
constexpr int kFinalIterations = 8;

// Key for an unordered pair: (7, 3) and (3, 7) both give 3 in the high half and 7 in the low half.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}
// Keeps the order it is given, because inside_ has to tell the trigger (high half) from the sphere
// that is in it (low half).
uint64_t RoleKey(uint32_t first, uint32_t second) {
  return (static_cast<uint64_t>(first) << 32) | second;
}
uint32_t KeyFirst(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
uint32_t KeySecond(uint64_t key) { return static_cast<uint32_t>(key & 0xFFFFFFFFu); }

// Needs a sorted list. Insert keeps it sorted, and removing keys with remove_if does not disturb
// the order.
bool Contains(const std::vector<uint64_t>& keys, uint64_t key) {
  return std::binary_search(keys.begin(), keys.end(), key);
}
void Insert(std::vector<uint64_t>& keys, uint64_t key) {
  auto it = std::lower_bound(keys.begin(), keys.end(), key);
  if (it == keys.end() || *it != key) keys.insert(it, key);
}
// Keeps the list ascending even when a freed slot is reused, so the pair loops visit bodies in
// index order. Duplicates are not checked for; a body is added once, when it is created.
void InsertIndex(std::vector<uint32_t>& list, uint32_t index) {
  list.insert(std::lower_bound(list.begin(), list.end(), index), index);
}
void EraseIndex(std::vector<uint32_t>& list, uint32_t index) {
  auto it = std::lower_bound(list.begin(), list.end(), index);
  if (it != list.end() && *it == index) list.erase(it);
}

bool Finite(double v) { return std::isfinite(v); }
bool Finite(const glm::dvec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

[[noreturn]] void Invalid(const std::string& what) {
  throw std::invalid_argument("Physics: " + what);
}
[[noreturn, gnu::cold, gnu::noinline]] void NotFinite(const char* what) {
  Invalid(std::string(what) + " is not finite");
}
// On every velocity the game sets: the test inline, the message out of the way.
[[gnu::always_inline]] inline void RequireFinite(const glm::dvec3& v, const char* what) {
  if (!Finite(v)) [[unlikely]] NotFinite(what);
}
void RequireNonNegative(double v, const char* what) {
  if (!(v >= 0.0) || !Finite(v)) Invalid(std::string(what) + " must be a finite value >= 0");
}
void RequirePositive(double v, const char* what) {
  if (!(v > 0.0) || !Finite(v)) Invalid(std::string(what) + " must be > 0");
}
void RequireNonNegative(const glm::dvec3& v, const char* what) {
  RequireFinite(v, what);
  if (v.x < 0.0 || v.y < 0.0 || v.z < 0.0) Invalid(std::string(what) + " must be >= 0");
}
void CheckLayer(uint32_t layer) {
  if (layer > 31) Invalid("layer must lie in 0..31");
}
void CheckMaterial(const Material& m) {
  if (!(m.bounciness >= 0.0 && m.bounciness <= 1.0)) Invalid("bounciness must lie in [0, 1]");
  RequireNonNegative(m.dynamicFriction, "dynamic friction");
  RequireNonNegative(m.staticFriction, "static friction");
}
glm::dquat CheckedRotation(const glm::dquat& q) {
  double len = glm::length(q);
  if (!(len > 0.0) || !Finite(len)) Invalid("rotation must be a finite, non-zero quaternion");
  return q / len;
}

// The direction gravity pulls away from, or zero without gravity.
glm::dvec3 Up(const glm::dvec3& gravity) {
  double g = glm::length(gravity);
  return g > 0.0 ? -gravity / g : glm::dvec3(0.0);
}

double CombineValues(Combine rule, double a, double b) {
  switch (rule) {
    case Combine::Average: return 0.5 * (a + b);
    case Combine::Minimum: return std::min(a, b);
    case Combine::Multiply: return a * b;
    case Combine::Maximum: return std::max(a, b);
  }
  // Reached when the rule holds a value outside the enumeration; it then averages.
  return 0.5 * (a + b);
}

// The vector's direction is the axis and its length the angle in radians. A zero vector has no
// axis, hence the identity.
glm::dquat RotationFromVector(const glm::dvec3& turn) {
  double angle = glm::length(turn);
  if (!(angle > 0.0)) return glm::identity<glm::dquat>();
  return glm::angleAxis(angle, turn / angle);
}

bool BoundsOverlap(const glm::dvec3& loA, const glm::dvec3& hiA, const glm::dvec3& loB,
                   const glm::dvec3& hiB) {
  // Closed intervals: bounds that just meet count as overlapping.
  return loA.x <= hiB.x && loB.x <= hiA.x && loA.y <= hiB.y && loB.y <= hiA.y &&
         loA.z <= hiB.z && loB.z <= hiA.z;
}

// A point on the surface of the box [-half, half] under p (box frame): the nearest point for
// p outside, the point on the nearest face for p inside.
glm::dvec3 SurfacePoint(const glm::dvec3& p, const glm::dvec3& half, const glm::dvec3& normal) {
  glm::dvec3 q = Detail::ClosestPointOnBox(p, half);
  // The nearest point equals p when p is inside or on the box. Each axis on which the normal is
  // non-zero then moves to that face: with half (1, 1, 1), p (0.2, 0, 0.9) and normal (0, 0, 1)
  // the result is (0.2, 0, 1).
  if (q == p) {
    for (int i = 0; i < 3; ++i)
      if (normal[i] != 0.0) q[i] = normal[i] > 0.0 ? half[i] : -half[i];
  }
  return q;
}

}  // namespace

struct World::Body {
  uint32_t generation = 0;
  bool alive = false;
  ShapeType shape = ShapeType::Sphere;
  double radius = 0.0;
  glm::dvec3 half{0.0};
  glm::dvec3 position{0.0};
  glm::dquat rotation = glm::identity<glm::dquat>();
  glm::dmat3 basis{1.0};  // columns: the local axes in world space
  glm::dmat3 basisT{1.0};  // its transpose, world to local, kept beside it
  glm::dvec3 velocity{0.0};
  glm::dvec3 angularVelocity{0.0};
  double mass = 1.0;
  double invMass = 1.0;
  glm::dvec3 inertia{0.0};
  glm::dvec3 invInertia{0.0};
  bool customInertia = false;
  double drag = 0.0;
  double angularDrag = 0.0;
  double maxAngularVelocity = 0.0;
  bool kinematic = false;
  bool useGravity = true;
  bool trigger = false;
  bool enabled = true;
  uint32_t layer = 0;
  Material material;
  uint64_t userData = 0;

  int32_t support = -1;  // the static box whose felt carries this sphere, or -1
  // This and the next two fields mean something while support is set. They are in world space, as
  // of the last UpdateSupport; the gap lies between about -1e-12 and kTouchGap.
  glm::dvec3 supportNormal{0.0};
  glm::dvec3 supportPoint{0.0};
  double supportGap = 0.0;

  // The current interval's prediction.
  Detail::Motion motion;
  Detail::MotionSample end;
  glm::dvec3 lo{0.0};
  glm::dvec3 hi{0.0};
  glm::dvec3 extent{0.0};  // half the size of the bounds at rest, the touch gap included
  bool moving = false;
  // A kinematic body predicted since it was last placed, turned or resized: its prediction
  // (standing still, its bounds) would come out the same again. Nothing in a step moves it;
  // pushing a pair apart moves it by zero, which leaves its bounds as they are.
  bool standing = false;
  bool nudged = false;  // pushed out of an overlap during this step
  bool kicked = false;  // scratch of KickResting

  bool Collides() const { return enabled && !trigger; }
  /// Whenever the shape, its size or the basis changes.
  void UpdateExtent() {
    if (shape == ShapeType::Sphere) {
      extent = glm::dvec3(radius);
    } else {
      for (int i = 0; i < 3; ++i)
        extent[i] = std::abs(basis[0][i]) * half.x + std::abs(basis[1][i]) * half.y +
                    std::abs(basis[2][i]) * half.z;
    }
    extent += glm::dvec3(kTouchGap);
  }
  bool SeenBy(const QueryFilter& filter, uint32_t index) const {
    return alive && enabled && (!trigger || filter.includeTriggers) &&
           ((filter.layerMask >> layer) & 1u) && BodyId{index, generation} != filter.ignore;
  }
  double InvMass() const { return kinematic ? 0.0 : invMass; }
  glm::dmat3 InvInertiaWorld() const {
    if (kinematic) return glm::dmat3(0.0);
    glm::dmat3 diag(0.0);
    diag[0][0] = invInertia.x;
    diag[1][1] = invInertia.y;
    diag[2][2] = invInertia.z;
    return basis * diag * basisT;
  }
  glm::dvec3 Velocity() const { return kinematic ? glm::dvec3(0.0) : velocity; }
  glm::dvec3 PointVelocity(const glm::dvec3& point) const {
    if (kinematic) return glm::dvec3(0.0);
    return velocity + glm::cross(angularVelocity, point - position);
  }
  glm::dvec3 ToLocal(const glm::dvec3& world) const {
    return basisT * (world - position);
  }
  /// The collider overlaps or touches the sphere.
  bool Overlaps(const glm::dvec3& centre, double sphereRadius) const {
    if (shape == ShapeType::Sphere) {
      glm::dvec3 d = centre - position;
      double reach = sphereRadius + radius;
      return glm::dot(d, d) <= reach * reach;
    }
    return Detail::DistanceSquaredToBox(ToLocal(centre), half) <= sphereRadius * sphereRadius;
  }
  void DeriveInertia() {
    if (!customInertia) {
      if (shape == ShapeType::Sphere) {
        inertia = glm::dvec3(0.4 * mass * radius * radius);
      } else {
        glm::dvec3 h2 = half * half;
        inertia = glm::dvec3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y) * (mass / 3.0);
      }
    }
    for (int i = 0; i < 3; ++i) invInertia[i] = inertia[i] > 0.0 ? 1.0 / inertia[i] : 0.0;
  }
  void ClampSpin() {
    double w2 = glm::dot(angularVelocity, angularVelocity);
    if (w2 > maxAngularVelocity * maxAngularVelocity)
      angularVelocity *= maxAngularVelocity / std::sqrt(w2);
  }
};

// A snapshot for the pair loops, rebuilt by each FindContacts; it does not follow later changes of
// the body. Its moving flag also covers bodies that were nudged.
struct World::Candidate {
  uint32_t index;
  bool kinematic;
  bool moving;
  glm::dvec3 lo;
  glm::dvec3 hi;
};

/// Two touching colliders: A is a sphere, B a sphere or a box.
struct World::Contact {
  // Indices into bodies_. A contact queued as a last resort has just these two set and must pass
  // through RefreshContact before its geometry is used.
  uint32_t a = 0;
  uint32_t b = 0;
  glm::dvec3 normal{0.0};  // from B towards A
  glm::dvec3 point{0.0};
  double gap = 0.0;  // surface distance, negative when overlapping
  double restitution = 0.0;
  bool felt = false;  // a face the felt could carry the sphere on
};

// The definition is copied whole, then its checked parts go through the setters, so a bad value
// throws out of the constructor.
World::World(const WorldDef& def) : def_(def) {
  SetGravity(def.gravity);
  SetFelt(def.felt);
  SetSphereFriction(def.sphereFriction);
  SetBounceThreshold(def.bounceThreshold);
}
// Defaulted here because the nested types are complete in this place, which copying and destroying
// their containers needs.
World::~World() = default;
World::World(const World&) = default;
World& World::operator=(const World&) = default;
World::World(World&&) noexcept = default;
World& World::operator=(World&&) noexcept = default;

// ---------------------------------------------------------------------------------------------
// Bodies

bool World::IsValid(BodyId id) const {
  // The range is tested before the slot is read. If slot 5 held generation 2 and was filled again,
  // it now has generation 3 and the id {5, 2} fails.
  return id.generation != 0 && id.index < bodies_.size() && bodies_[id.index].alive &&
         bodies_[id.index].generation == id.generation;
}

namespace {
[[noreturn, gnu::cold]] void StaleId(BodyId id) {
  throw std::logic_error("Physics: stale or null body id (index " + std::to_string(id.index) +
                         ", generation " + std::to_string(id.generation) + ")");
}
}  // namespace

// Every per-body call goes through here: the check stays inline, the message out of the way.
inline const World::Body& World::Get(BodyId id) const {
  if (!IsValid(id)) [[unlikely]] StaleId(id);
  return bodies_[id.index];
}

World::Body& World::Get(BodyId id) {
  // Shares the validity check with the const overload; casting const away is allowed because this
  // object is not const.
  return const_cast<Body&>(static_cast<const World*>(this)->Get(id));
}

BodyId World::IdOf(uint32_t index) const { return BodyId{index, bodies_[index].generation}; }

BodyId World::CreateBody(const BodyDef& def) {
  if (def.shape == ShapeType::Sphere)
    RequirePositive(def.radius, "sphere radius");
  else
    RequireNonNegative(def.halfExtents, "box half extents");
  RequireFinite(def.position, "position");
  RequireFinite(def.velocity, "velocity");
  RequireFinite(def.angularVelocity, "angular velocity");
  RequirePositive(def.mass, "mass");
  RequireNonNegative(def.drag, "drag");
  RequireNonNegative(def.angularDrag, "angular drag");
  RequireNonNegative(def.maxAngularVelocity, "max angular velocity");
  CheckLayer(def.layer);
  CheckMaterial(def.material);
  glm::dquat rotation = CheckedRotation(def.rotation);

  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(bodies_.size());
    bodies_.emplace_back();
  }
  Body& b = bodies_[index];
  uint32_t generation = b.generation + 1;
  if (generation == 0) generation = 1;
  b = Body{};
  b.generation = generation;
  b.alive = true;
  b.shape = def.shape;
  b.radius = def.shape == ShapeType::Sphere ? def.radius : 0.0;
  b.half = def.shape == ShapeType::Box ? def.halfExtents : glm::dvec3(0.0);
  b.position = def.position;
  b.rotation = rotation;
  b.basis = glm::mat3_cast(rotation);
  b.basisT = glm::transpose(b.basis);
  b.UpdateExtent();
  b.mass = def.mass;
  b.invMass = 1.0 / def.mass;
  b.drag = def.drag;
  b.angularDrag = def.angularDrag;
  b.maxAngularVelocity = def.maxAngularVelocity;
  b.kinematic = def.isKinematic;
  b.useGravity = def.useGravity;
  b.trigger = def.isTrigger;
  b.enabled = def.enabled;
  b.layer = def.layer;
  b.material = def.material;
  b.userData = def.userData;
  if (!b.kinematic) {
    b.velocity = def.velocity;
    b.angularVelocity = def.angularVelocity;
  }
  b.DeriveInertia();
  InsertIndex(def.shape == ShapeType::Sphere ? spheres_ : boxes_, index);
  triggersStale_ = true;
  ++liveCount_;
  return BodyId{index, generation};
}

void World::DestroyBody(BodyId id) {
  Body& b = Get(id);
  ForgetBody(id.index);
  EraseIndex(b.shape == ShapeType::Sphere ? spheres_ : boxes_, id.index);
  triggersStale_ = true;
  Unsupport(id.index);
  b.alive = false;
  freeSlots_.push_back(id.index);
  --liveCount_;
}

// Clears the body's own support and, for a box, that of every sphere resting on it. UpdateSupport
// does not look again at a ball lying still, so without this the ball would hang in place after
// its box moved.
void World::Unsupport(uint32_t index) {
  bodies_[index].support = -1;
  if (bodies_[index].shape != ShapeType::Box) return;
  for (uint32_t i : spheres_)
    if (bodies_[i].support == static_cast<int32_t>(index)) bodies_[i].support = -1;
}

void World::ForgetBody(uint32_t index) {
  auto involves = [index](uint64_t key) { return KeyFirst(key) == index || KeySecond(key) == index; };
  // Removal keeps the remaining keys in order, which Contains relies on.
  touching_.erase(std::remove_if(touching_.begin(), touching_.end(), involves), touching_.end());
  inside_.erase(std::remove_if(inside_.begin(), inside_.end(), involves), inside_.end());
}

ShapeType World::GetShape(BodyId id) const { return Get(id).shape; }
glm::dvec3 World::GetPosition(BodyId id) const { return Get(id).position; }

void World::SetPosition(BodyId id, const glm::dvec3& position) {
  RequireFinite(position, "position");
  Body& b = Get(id);
  b.standing = false;
  b.position = position;
  Unsupport(id.index);
}

glm::dquat World::GetRotation(BodyId id) const { return Get(id).rotation; }

void World::SetRotation(BodyId id, const glm::dquat& rotation) {
  glm::dquat q = CheckedRotation(rotation);
  Body& b = Get(id);
  b.standing = false;
  b.rotation = q;
  b.basis = glm::mat3_cast(q);
  b.basisT = glm::transpose(b.basis);
  b.UpdateExtent();
  Unsupport(id.index);
}

glm::dvec3 World::GetVelocity(BodyId id) const { return Get(id).velocity; }

void World::SetVelocity(BodyId id, const glm::dvec3& velocity) {
  RequireFinite(velocity, "velocity");
  // Support need not be cleared: the shortcut for still balls asks for exactly zero velocity and
  // spin, so a ball set in motion is judged afresh.
  Get(id).velocity = velocity;
}

glm::dvec3 World::GetAngularVelocity(BodyId id) const { return Get(id).angularVelocity; }

void World::SetAngularVelocity(BodyId id, const glm::dvec3& angularVelocity) {
  RequireFinite(angularVelocity, "angular velocity");
  Get(id).angularVelocity = angularVelocity;
}

const glm::dvec3* World::FindVelocity(BodyId id) const {
  return IsValid(id) ? &bodies_[id.index].velocity : nullptr;
}

const glm::dvec3* World::FindAngularVelocity(BodyId id) const {
  return IsValid(id) ? &bodies_[id.index].angularVelocity : nullptr;
}

bool World::IsDynamic(BodyId id) const { return IsValid(id) && !bodies_[id.index].kinematic; }

bool World::GetDynamicPose(BodyId id, glm::dvec3& position, glm::dquat& rotation) const {
  if (!IsDynamic(id)) return false;
  const Body& b = bodies_[id.index];
  position = b.position;
  rotation = b.rotation;
  return true;
}

bool World::SetVelocityIfDynamic(BodyId id, const glm::dvec3& velocity) {
  if (!IsValid(id)) return false;
  Body& b = bodies_[id.index];
  if (b.kinematic) return true;
  RequireFinite(velocity, "velocity");
  b.velocity = velocity;
  return true;
}

bool World::SetAngularVelocityIfDynamic(BodyId id, const glm::dvec3& angularVelocity) {
  if (!IsValid(id)) return false;
  Body& b = bodies_[id.index];
  if (b.kinematic) return true;
  RequireFinite(angularVelocity, "angular velocity");
  b.angularVelocity = angularVelocity;
  return true;
}

void World::AddImpulse(BodyId id, const glm::dvec3& impulse) {
  RequireFinite(impulse, "impulse");
  Body& b = Get(id);
  // Ignored for kinematic bodies. An impulse of 2 on a mass of 0.5 adds a speed of 4.
  if (!b.kinematic) b.velocity += impulse * b.invMass;
}

void World::AddTorqueImpulse(BodyId id, const glm::dvec3& angularImpulse) {
  RequireFinite(angularImpulse, "angular impulse");
  Body& b = Get(id);
  // The impulse is in world space, so the inverse inertia has to be turned into world space as
  // well.
  if (!b.kinematic) b.angularVelocity += b.InvInertiaWorld() * angularImpulse;
}

double World::GetMass(BodyId id) const { return Get(id).mass; }

void World::SetMass(BodyId id, double mass) {
  RequirePositive(mass, "mass");
  Body& b = Get(id);
  // Given moments scale with the mass, so doubling the mass doubles them. This has to run while
  // b.mass still holds the old value.
  if (b.customInertia) b.inertia *= mass / b.mass;
  b.mass = mass;
  b.invMass = 1.0 / mass;
  b.DeriveInertia();
}

glm::dvec3 World::GetInertiaTensor(BodyId id) const { return Get(id).inertia; }

void World::SetInertiaTensor(BodyId id, const glm::dvec3& principalMoments) {
  RequireNonNegative(principalMoments, "inertia tensor");
  Body& b = Get(id);
  // From here on changes of size leave the moments alone and changes of mass scale them, until
  // ResetInertiaTensor.
  b.customInertia = true;
  b.inertia = principalMoments;
  b.DeriveInertia();
}

void World::ResetInertiaTensor(BodyId id) {
  Body& b = Get(id);
  b.customInertia = false;
  b.DeriveInertia();
}

double World::GetDrag(BodyId id) const { return Get(id).drag; }
void World::SetDrag(BodyId id, double drag) {
  RequireNonNegative(drag, "drag");
  Get(id).drag = drag;
}
double World::GetAngularDrag(BodyId id) const { return Get(id).angularDrag; }
void World::SetAngularDrag(BodyId id, double angularDrag) {
  RequireNonNegative(angularDrag, "angular drag");
  Get(id).angularDrag = angularDrag;
}
double World::GetMaxAngularVelocity(BodyId id) const { return Get(id).maxAngularVelocity; }
void World::SetMaxAngularVelocity(BodyId id, double maxAngularVelocity) {
  RequireNonNegative(maxAngularVelocity, "max angular velocity");
  // Applied at the start and the end of a step, not at once; zero stops all spin of a body that is
  // not kinematic.
  Get(id).maxAngularVelocity = maxAngularVelocity;
}

bool World::IsKinematic(BodyId id) const { return Get(id).kinematic; }

void World::SetKinematic(BodyId id, bool kinematic) {
  Body& b = Get(id);
  b.standing = false;
  if (kinematic && !b.kinematic) {
    b.velocity = glm::dvec3(0.0);
    b.angularVelocity = glm::dvec3(0.0);
  }
  b.kinematic = kinematic;
  Unsupport(id.index);
}

bool World::GetUseGravity(BodyId id) const { return Get(id).useGravity; }
void World::SetUseGravity(BodyId id, bool useGravity) {
  Body& b = Get(id);
  b.useGravity = useGravity;
  // A body without gravity does not press on the felt. Balls resting on a box are unaffected by
  // the box's own flag.
  if (!useGravity) b.support = -1;
}

bool World::IsTrigger(BodyId id) const { return Get(id).trigger; }
void World::SetTrigger(BodyId id, bool trigger) {
  Body& b = Get(id);
  if (b.trigger == trigger) return;
  ForgetBody(id.index);
  b.trigger = trigger;
  triggersStale_ = true;
  Unsupport(id.index);
}

bool World::IsColliderEnabled(BodyId id) const { return Get(id).enabled; }
void World::SetColliderEnabled(BodyId id, bool enabled) {
  Body& b = Get(id);
  if (b.enabled == enabled) return;
  if (!enabled) ForgetBody(id.index);
  b.enabled = enabled;
  triggersStale_ = true;
  Unsupport(id.index);
}

uint32_t World::GetLayer(BodyId id) const { return Get(id).layer; }
void World::SetLayer(BodyId id, uint32_t layer) {
  CheckLayer(layer);
  Get(id).layer = layer;
}

Material World::GetMaterial(BodyId id) const { return Get(id).material; }
void World::SetMaterial(BodyId id, const Material& material) {
  CheckMaterial(material);
  Get(id).material = material;
}

uint64_t World::GetUserData(BodyId id) const { return Get(id).userData; }
void World::SetUserData(BodyId id, uint64_t userData) { Get(id).userData = userData; }

double World::GetRadius(BodyId id) const { return Get(id).radius; }
void World::SetRadius(BodyId id, double radius) {
  Body& b = Get(id);
  b.standing = false;
  if (b.shape != ShapeType::Sphere) throw std::logic_error("Physics: SetRadius on a box");
  RequirePositive(radius, "sphere radius");
  b.radius = radius;
  b.UpdateExtent();
  b.DeriveInertia();
  Unsupport(id.index);
}

glm::dvec3 World::GetHalfExtents(BodyId id) const { return Get(id).half; }
void World::SetHalfExtents(BodyId id, const glm::dvec3& halfExtents) {
  Body& b = Get(id);
  b.standing = false;
  if (b.shape != ShapeType::Box) throw std::logic_error("Physics: SetHalfExtents on a sphere");
  RequireNonNegative(halfExtents, "box half extents");
  b.half = halfExtents;
  b.UpdateExtent();
  b.DeriveInertia();
  Unsupport(id.index);
}

// Tells what the last step found. After a setter that clears support it stays false until the next
// step.
bool World::IsSupported(BodyId id) const { return Get(id).support >= 0; }

bool World::IsAtRest(BodyId id) const {
  const Body& b = Get(id);
  // Exact zeros, as left by FinishStep. A body hanging in the air before its first step also
  // passes.
  return b.velocity == glm::dvec3(0.0) && b.angularVelocity == glm::dvec3(0.0);
}

void World::SetGravity(const glm::dvec3& gravity) {
  RequireFinite(gravity, "gravity");
  def_.gravity = gravity;
  // Gravity decides which faces point up, and still balls would otherwise keep their old support.
  for (Body& b : bodies_) b.support = -1;
}

void World::SetFelt(const FeltDef& felt) {
  RequireNonNegative(felt.slidingFriction, "felt sliding friction");
  RequireNonNegative(felt.rollingResistance, "felt rolling resistance");
  RequireNonNegative(felt.spinDeceleration, "felt spin deceleration");
  RequireNonNegative(felt.landingSpeed, "felt landing speed");
  // Stored after all checks, so a rejected felt changes nothing.
  def_.felt = felt;
}

void World::SetBounceThreshold(double speed) {
  RequireNonNegative(speed, "bounce threshold");
  def_.bounceThreshold = speed;
}

void World::SetSphereFriction(double friction) {
  RequireNonNegative(friction, "sphere friction");
  def_.sphereFriction = friction;
}

// ---------------------------------------------------------------------------------------------
// Contact bookkeeping

bool World::Touching(uint32_t a, uint32_t b) const { return Contains(touching_, PairKey(a, b)); }
// The pairs whose contact event has been reported. A pair stays here until PruneTouching finds it
// apart, and raises no further event meanwhile.
void World::MarkTouching(uint32_t a, uint32_t b) { Insert(touching_, PairKey(a, b)); }

// ---------------------------------------------------------------------------------------------
// Step

void World::Step(double dt) {
  // Events belong to one step. They are cleared even when dt is refused, so old ones are not read
  // twice.
  contacts_.clear();
  triggerEnters_.clear();
  triggerExits_.clear();
  // Zero, negative, infinite and NaN steps move nothing.
  if (!(dt > 0.0) || !Finite(dt)) return;

  for (Body& b : bodies_) {
    b.nudged = false;
    if (b.alive && !b.kinematic) b.ClampSpin();
  }

  // Time used up so far. With dt 0.02 and an impact at a quarter of the interval, t becomes 0.005
  // and the next interval is 0.015 long.
  double t = 0.0;
  int finalRounds = 0;
  for (int iteration = 0; iteration < kMaxIterations + kFinalIterations; ++iteration) {
    double h = std::max(dt - t, 0.0);
    // After kMaxIterations impacts no longer cut the interval short: pairs that would meet go to
    // Settle, so the rest of the step passes in one move.
    bool lastResort = iteration >= kMaxIterations;
    // The order is fixed: support selects the kind of motion, Predict fills the ends and bounds,
    // and FindContacts reads them.
    UpdateSupport();
    Predict(h);
    FindContacts(lastResort);
    // t stays as it is in this branch, so an instant with many impacts uses up iterations but no
    // time.
    if (approachingNow_) {
      // Resolve at this instant and look again; afterwards nothing touching closes in.
      ResolveImpacts();
      continue;
    }
    // Cleared even when no kick follows, since the loop that gives back unused gravity runs in
    // each advance.
    kicked_.clear();
    if (!lastResort && KickResting(h)) {
      // What still closes in after the kick's inelastic passes is a residue of them: it is
      // held like a pressed pair, never bounced.
      FindContacts(false);
      for (const Contact& c : touchingNow_)
        if (NormalSpeed(c) < -kClosingSpeed) settleNow_.push_back(c);
      approachingNow_ = false;
    }
    // Pairs pressed together by their paths (a spinning ball driven into a cushion, two balls
    // sliding against each other) keep their distance for this interval, as a contact force
    // would keep it; the paths change, so the times of impact are found again.
    pressed_.clear();
    for (int round = 0; round < kPressRounds && !settleNow_.empty() && !lastResort; ++round) {
      // FindContacts empties settleNow_, so the pairs are gathered here over the rounds. A pair
      // may appear twice; ConstrainPaths passes over it once its paths no longer close in.
      pressed_.insert(pressed_.end(), settleNow_.begin(), settleNow_.end());
      ConstrainPaths();
      FindContacts(false);
    }
    settleNow_.insert(settleNow_.end(), pressed_.begin(), pressed_.end());
    // earliest_ is 2 when nothing meets, which means the whole interval. At a fraction of 0.25
    // three quarters of a kick are given back below.
    double fraction = earliest_ < 1.0 ? earliest_ : 1.0;
    Advance(h, fraction);
    bool moved = Settle();
    // After Settle, so that gaps are measured at the corrected positions.
    PruneTouching();
    // A kick was for the whole interval; give back the part not used.
    for (uint32_t index : kicked_) bodies_[index].velocity -= def_.gravity * (h * (1.0 - fraction));
    if (fraction >= 1.0) {
      // Done, unless pushing pairs apart may have pressed others together: then look again
      // at the step's end, a few times at most.
      if (!moved || ++finalRounds > kFinalIterations) break;
      // Leaves an interval of length zero: the next round resolves and settles without moving time
      // on.
      t = dt;
    } else {
      t += fraction * h;
    }
  }
  // Runs once per step, also when the loop ends by its iteration limit.
  FinishStep(dt);
}

// Which spheres the felt carries, and landing on it: a sphere touching the upward face of a
// static box, not leaving it and arriving slower than the landing speed, loses its normal
// velocity and is lifted out of the cloth if it sank into it.
void World::UpdateSupport() {
  glm::dvec3 up = Up(def_.gravity);
  bool gravity = up != glm::dvec3(0.0);
  for (uint32_t i : spheres_) {
    Body& s = bodies_[i];
    // Without gravity no face points up, and a ball not subject to it has no load to carry.
    if (!gravity || s.kinematic || !s.Collides() || !s.useGravity) {
      s.support = -1;
      continue;
    }
    // A ball lying still on the felt stays there until something moves it or its box; both
    // clear the support.
    if (s.support >= 0 && !s.nudged && s.velocity == glm::dvec3(0.0) &&
        s.angularVelocity == glm::dvec3(0.0))
      continue;
    glm::dvec3 localFound{0.0};
    glm::dvec3 normalFound{0.0};
    glm::dvec3 localNormalFound{0.0};
    // Writes its findings just before returning true, so a box that fails the test leaves nothing
    // behind.
    auto carries = [&](uint32_t j) {
      const Body& box = bodies_[j];
      if (!box.alive || box.shape != ShapeType::Box || !box.kinematic || !box.Collides())
        return false;
      glm::dvec3 local = box.ToLocal(s.position);
      double reach = s.radius + kTouchGap;
      if (Detail::DistanceSquaredToBox(local, box.half) > reach * reach) return false;
      glm::dvec3 localNormal = Detail::BoxNormalAt(local, box.half);
      glm::dvec3 normal = box.basis * localNormal;
      // Near an edge the normal leans outwards; once it tilts beyond the limit the ball is no
      // longer carried and can roll off.
      if (glm::dot(normal, up) < kSupportCos) return false;
      double vn = glm::dot(s.velocity, normal);
      // Leaving balls fly on, and faster arrivals are left to the impact code, where they may
      // bounce.
      if (vn > kClosingSpeed || vn < -def_.felt.landingSpeed) return false;
      localFound = local;
      normalFound = normal;
      localNormalFound = localNormal;
      return true;
    };
    int32_t found = -1;
    // The present box is tried first, so a ball over the joint of two boxes does not switch
    // between them. Otherwise the lowest index that fits wins.
    if (s.support >= 0 && carries(static_cast<uint32_t>(s.support))) {
      found = s.support;
    } else {
      for (uint32_t j : boxes_) {
        if (carries(j)) {
          found = static_cast<int32_t>(j);
          break;
        }
      }
    }
    s.support = found;
    if (found < 0) continue;
    const Body& box = bodies_[static_cast<uint32_t>(found)];
    s.supportNormal = normalFound;
    glm::dvec3 surface = SurfacePoint(localFound, box.half, localNormalFound);
    double vn = glm::dot(s.velocity, normalFound);
    if (vn != 0.0) {
      // Landing takes the place of an impact here, so the event is raised here too, once per
      // contact and with the closing speed as a positive number.
      if (vn < -kClosingSpeed && !Touching(i, static_cast<uint32_t>(found))) {
        MarkTouching(i, static_cast<uint32_t>(found));
        contacts_.push_back(ContactEvent{IdOf(i), IdOf(static_cast<uint32_t>(found)),
                                         box.position + box.basis * surface, normalFound, -vn,
                                         s.userData, box.userData});
      }
      // Removes a tiny upward speed as well, so a carried ball moves exactly along the face.
      s.velocity -= normalFound * vn;
    }
    double height = glm::dot(localFound - surface, localNormalFound);
    // A sunken ball is lifted, one slightly above is not pulled down: radius 0.5 at height 0.499
    // is set to 0.5, while a height of 0.5000005 stays and becomes a gap of 5e-7.
    if (s.radius - height > 1e-12) {
      s.position = box.position + box.basis * (surface + localNormalFound * s.radius);
      height = s.radius;
    }
    s.supportPoint = box.position + box.basis * surface;
    s.supportGap = height - s.radius;
  }
}

void World::UpdateBounds(Body& b) {
  glm::dvec3 to = b.position + b.end.displacement;
  b.lo = glm::min(b.position, to) - b.extent;
  b.hi = glm::max(b.position, to) + b.extent;
}

void World::Predict(double h) {
  const FeltDef& felt = def_.felt;
  bool gravity = def_.gravity != glm::dvec3(0.0);
  for (uint32_t index = 0; index < bodies_.size(); ++index) {
    Body& b = bodies_[index];
    if (!b.alive) continue;
    if (b.kinematic && b.standing) {
      b.moving = false;
      continue;
    }
    bool still = b.velocity == glm::dvec3(0.0) && b.angularVelocity == glm::dvec3(0.0);
    if (b.kinematic || (still && (b.support >= 0 || !b.useGravity || !gravity))) {
      b.motion.SetStill();
      b.moving = false;
      b.standing = b.kinematic;
    } else if (b.support >= 0) {
      const Body& box = bodies_[static_cast<uint32_t>(b.support)];
      double mu = std::min({felt.slidingFriction, b.material.dynamicFriction,
                            box.material.dynamicFriction});
      double load = -glm::dot(def_.gravity, b.supportNormal);
      b.motion.SetFelt(b.velocity, b.angularVelocity, b.supportNormal, b.radius, mu,
                       felt.rollingResistance, felt.spinDeceleration, load);
      b.moving = !b.motion.IsStill();
    } else {
      glm::dvec3 acceleration = b.useGravity ? def_.gravity : glm::dvec3(0.0);
      b.motion.SetFlight(b.velocity, b.angularVelocity, acceleration);
      b.moving = true;
    }
    b.end = b.moving ? b.motion.At(h) : Detail::MotionSample{};
    UpdateBounds(b);
  }
}

// Every pair that can meet in this interval: touching pairs are sorted into closing in
// (resolve now), pressed together by their paths or overlapping (settle after the advance),
// or parting; the others give the earliest time of impact along the paths.
void World::FindContacts(bool lastResort) {
  touchingNow_.clear();
  settleNow_.clear();
  approachingNow_ = false;
  earliest_ = 2.0;

  // Compact copies of what the pair loops test first.
  bool anyMoving = false;
  auto gather = [&](const std::vector<uint32_t>& list, std::vector<Candidate>& out) {
    out.clear();
    for (uint32_t index : list) {
      const Body& b = bodies_[index];
      if (!b.Collides()) continue;
      // A body pushed out of an overlap is looked at again even if it now rests.
      bool active = b.moving || b.nudged;
      out.push_back(Candidate{index, b.kinematic, active, b.lo, b.hi});
      anyMoving = anyMoving || active;
    }
  };
  gather(spheres_, sphereCandidates_);
  gather(boxes_, boxCandidates_);
  if (!anyMoving) return;
  glm::dvec3 up = Up(def_.gravity);
  auto pair = [&](uint32_t a, uint32_t b) {
    Contact c;
    c.a = a;
    c.b = b;
    c.restitution = CombineValues(def_.bounceCombine, bodies_[a].material.bounciness,
                                  bodies_[b].material.bounciness);
    return c;
  };

  auto classify = [&](Contact& c, const glm::dvec3& pathGap) {
    double vn = NormalSpeed(c);
    touchingNow_.push_back(c);
    if (vn < -kClosingSpeed) {
      if (lastResort)
        settleNow_.push_back(c);
      else
        approachingNow_ = true;
    } else if (glm::dot(pathGap, c.normal) < -kPressDistance || c.gap < -kOverlapDepth) {
      settleNow_.push_back(c);
    }
  };
  auto impactAt = [&](const std::optional<double>& s, uint32_t a, uint32_t b) {
    if (!s) return;
    if (lastResort) {
      Contact c;
      c.a = a;
      c.b = b;
      settleNow_.push_back(c);  // geometry is refreshed when settling
    } else if (*s < earliest_) {
      earliest_ = *s;
    }
  };

  // The test most pairs fail, ahead of the call that looks at the pair itself.
  auto near = [](const Candidate& ca, const Candidate& cb) {
    return !(ca.kinematic && cb.kinematic) && BoundsOverlap(ca.lo, ca.hi, cb.lo, cb.hi);
  };
  auto sphereSphere = [&](const Candidate& ca, const Candidate& cb) {
    uint32_t i = ca.index;
    uint32_t j = cb.index;
    const Body& A = bodies_[i];
    const Body& B = bodies_[j];
    glm::dvec3 delta = A.position - B.position;
    glm::dvec3 path = A.end.displacement - B.end.displacement;
    double reach = A.radius + B.radius;
    double d2 = glm::dot(delta, delta);
    if (d2 <= (reach + kTouchGap) * (reach + kTouchGap)) {
      Contact c = pair(i, j);
      double dist = std::sqrt(d2);
      if (dist > 0.0)
        c.normal = delta / dist;
      else if (glm::dot(path, path) > 0.0)
        c.normal = glm::normalize(path);
      else
        c.normal = glm::dvec3(1.0, 0.0, 0.0);
      c.point = A.position - c.normal * A.radius;
      c.gap = dist - reach;
      classify(c, path);
    } else {
      impactAt(Detail::FirstEntrySphere(delta, path, glm::dvec3(0.0), reach), i, j);
    }
  };
  // A pair needs one of its bodies in motion: a resting body is paired with the moving ones
  // alone. Either way the pairs come in the order of the full double loop.
  activeSpheres_.clear();
  for (uint32_t k = 0; k < sphereCandidates_.size(); ++k)
    if (sphereCandidates_[k].moving) activeSpheres_.push_back(k);
  std::size_t nextActive = 0;  // the first active sphere after ai
  for (std::size_t ai = 0; ai < sphereCandidates_.size(); ++ai) {
    const Candidate& ca = sphereCandidates_[ai];
    while (nextActive < activeSpheres_.size() && activeSpheres_[nextActive] <= ai) ++nextActive;
    if (ca.moving) {
      for (std::size_t bj = ai + 1; bj < sphereCandidates_.size(); ++bj)
        if (near(ca, sphereCandidates_[bj])) sphereSphere(ca, sphereCandidates_[bj]);
    } else {
      for (std::size_t k = nextActive; k < activeSpheres_.size(); ++k)
        if (near(ca, sphereCandidates_[activeSpheres_[k]]))
          sphereSphere(ca, sphereCandidates_[activeSpheres_[k]]);
    }
  }

  activeBoxes_.clear();
  for (uint32_t k = 0; k < boxCandidates_.size(); ++k)
    if (boxCandidates_[k].moving) activeBoxes_.push_back(k);
  auto sphereBox = [&](const Candidate& ca, const Candidate& cb) {
    uint32_t i = ca.index;
    uint32_t j = cb.index;
    const Body& A = bodies_[i];
    const Body& B = bodies_[j];
    glm::dvec3 path = A.end.displacement - B.end.displacement;
    if (A.support == static_cast<int32_t>(j)) {
      // The felt under a ball, as found when its support was checked for this interval.
      Contact c = pair(i, j);
      c.normal = A.supportNormal;
      c.point = A.supportPoint;
      c.gap = A.supportGap;
      c.felt = true;
      classify(c, path);
      return;
    }
    glm::dvec3 local = B.ToLocal(A.position);
    double d2 = Detail::DistanceSquaredToBox(local, B.half);
    double reach = A.radius + kTouchGap;
    if (d2 <= reach * reach) {
      Contact c = pair(i, j);
      BoxContact(c, local);
      c.felt = B.kinematic && glm::dot(c.normal, up) >= kSupportCos;
      classify(c, path);
    } else {
      glm::dvec3 localPath = B.basisT * path;
      impactAt(Detail::FirstEntryRoundedBox(local, localPath, B.half, A.radius), i, j);
    }
  };
  for (const Candidate& ca : sphereCandidates_) {
    if (ca.moving) {
      for (const Candidate& cb : boxCandidates_)
        if (near(ca, cb)) sphereBox(ca, cb);
    } else {
      for (uint32_t k : activeBoxes_)
        if (near(ca, boxCandidates_[k])) sphereBox(ca, boxCandidates_[k]);
    }
  }
}

// Recomputes normal, point and gap from the current positions. Settle needs this after each push,
// because one push changes the gaps of neighbouring pairs. The two indices and the restitution
// stay as they are.
void World::RefreshContact(Contact& c) const {
  const Body& A = bodies_[c.a];
  const Body& B = bodies_[c.b];
  if (B.shape == ShapeType::Sphere) {
    glm::dvec3 delta = A.position - B.position;
    double dist = glm::length(delta);
    // When the centres coincide the earlier normal is kept, so a pair is not pushed one way and
    // then another.
    if (dist > 0.0) c.normal = delta / dist;
    else if (c.normal == glm::dvec3(0.0)) c.normal = glm::dvec3(1.0, 0.0, 0.0);
    c.point = A.position - c.normal * A.radius;
    c.gap = dist - A.radius - B.radius;
  } else if (A.support == static_cast<int32_t>(c.b)) {
    // On the felt: the plane of the face it rests on.
    c.normal = A.supportNormal;
    // Measured from the plane and not from the box, so the direction of the push cannot turn while
    // the ball is being settled.
    c.gap = glm::dot(A.position - A.supportPoint, c.normal) - A.radius;
    c.point = A.position - c.normal * (A.radius + c.gap);
  } else {
    BoxContact(c, B.ToLocal(A.position));
  }
}

// Expects a and b to be set and local to be A's centre in the box's frame.
void World::BoxContact(Contact& c, const glm::dvec3& local) const {
  const Body& A = bodies_[c.a];
  const Body& B = bodies_[c.b];
  glm::dvec3 localNormal = Detail::BoxNormalAt(local, B.half);
  glm::dvec3 surface = SurfacePoint(local, B.half, localNormal);
  c.normal = B.basis * localNormal;
  c.point = B.position + B.basis * surface;
  // Signed along the normal, so it also works for a centre inside the box: 0.2 below the face with
  // radius 0.5 gives -0.7.
  c.gap = glm::dot(local - surface, localNormal) - A.radius;
}

// Negative while closing in: a ball falling at 3 onto a resting box with its normal up gives -3.
double World::NormalSpeed(const Contact& c) const {
  const Body& A = bodies_[c.a];
  const Body& B = bodies_[c.b];
  // Spin moves a sphere's surface only across the normal.
  glm::dvec3 other = B.shape == ShapeType::Sphere ? B.Velocity() : B.PointVelocity(c.point);
  return glm::dot(A.Velocity() - other, c.normal);
}

void World::ApplyImpact(Contact& c, double restitution) {
  Body& A = bodies_[c.a];
  Body& B = bodies_[c.b];
  const glm::dvec3& n = c.normal;
  bool boxB = B.shape == ShapeType::Box;
  glm::dvec3 rB = c.point - B.position;
  // Zero for spheres: their arm lies along the normal, so a normal impulse cannot turn them.
  glm::dmat3 invIB = boxB ? B.InvInertiaWorld() : glm::dmat3(0.0);
  // Measured again here, since an earlier pair of the same pass may have changed either body.
  double vn = NormalSpeed(c);
  if (vn >= -kClosingSpeed) return;
  // Speed change at the contact for one unit of impulse, the turning of a box included. It is zero
  // when neither body can move.
  double k = A.InvMass() + B.InvMass();
  if (boxB && !B.kinematic) k += glm::dot(n, glm::cross(invIB * glm::cross(rB, n), rB));
  if (!(k > 0.0)) return;
  // Two balls of mass 1 closing at 2 with restitution 0.5: k is 2 and the impulse 1.5, so they
  // part at 1, half the closing speed.
  double impulse = -(1.0 + restitution) * vn / k;
  A.velocity += n * (impulse * A.InvMass());
  if (!B.kinematic) {
    B.velocity -= n * (impulse * B.InvMass());
    if (boxB) B.angularVelocity -= invIB * glm::cross(rB, n * impulse);
  }

  // Friction between two balls at impact (throw), never more than stops their slip.
  if (!boxB && def_.sphereFriction > 0.0) {
    // The slip is read after the normal impulse has been applied and before any friction.
    glm::dvec3 rA = c.point - A.position;
    glm::dvec3 slip = A.PointVelocity(c.point) - B.PointVelocity(c.point);
    slip -= n * glm::dot(slip, n);
    // On the felt the cloth takes the vertical part (spin about a horizontal axis would
    // otherwise throw the balls into the air or into the cloth).
    glm::dvec3 up = Up(def_.gravity);
    if ((A.support >= 0 || B.support >= 0) && up != glm::dvec3(0.0)) {
      slip -= up * glm::dot(slip, up);
      // Taking out the vertical part may bring back some of the normal when the two are not
      // perpendicular, so the normal is removed again.
      slip -= n * glm::dot(slip, n);
    }
    double slipSpeed = glm::length(slip);
    if (slipSpeed > 0.0) {
      glm::dvec3 t = slip / slipSpeed;
      glm::dmat3 invIA = A.InvInertiaWorld();
      glm::dmat3 invIBs = B.InvInertiaWorld();
      // The same measure along the slip, with the spin of both balls included. Two equal solid
      // balls of mass 1 give 2 + 2.5 + 2.5 = 7.
      double kt = A.InvMass() + B.InvMass() +
                  glm::dot(t, glm::cross(invIA * glm::cross(rA, t), rA)) +
                  glm::dot(t, glm::cross(invIBs * glm::cross(rB, t), rB));
      if (kt > 0.0) {
        // The smaller of the friction limit and what stops the slip: friction 0.05 with impulse
        // 1.5 allows 0.075, but a slip of 0.2 over 7 needs 0.029, so the slip ends.
        double jt = std::min(def_.sphereFriction * impulse, slipSpeed / kt);
        glm::dvec3 j = -t * jt;
        A.velocity += j * A.InvMass();
        A.angularVelocity += invIA * glm::cross(rA, j);
        B.velocity -= j * B.InvMass();
        B.angularVelocity -= invIBs * glm::cross(rB, j);
      }
    }
  }

  // Later passes over the same pair raise nothing, so the event carries the closing speed of the
  // first impact.
  if (!Touching(c.a, c.b)) {
    MarkTouching(c.a, c.b);
    contacts_.push_back(ContactEvent{IdOf(c.a), IdOf(c.b), c.point, n, -vn, A.userData, B.userData});
  }
}

// All impacts at this instant, in passes over every touching pair in a fixed order, so a
// rack hit at its apex passes the blow on through the balls behind it.
void World::ResolveImpacts() {
  // The prediction skipped pairs of resting bodies; an impulse may now set them in motion.
  for (Body& b : bodies_)
    if (b.alive && !b.kinematic) b.moving = true;
  // Searched again with the new flags, so touchingNow_ also holds the pairs that were at rest
  // behind the ones being hit.
  FindContacts(false);
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool any = false;
    for (Contact& c : touchingNow_) {
      // Read afresh for each pair: this is how a blow runs on through a chain of balls within one
      // pass.
      double vn = NormalSpeed(c);
      if (vn >= -kClosingSpeed) continue;
      double e = pass < kElasticPasses ? c.restitution : 0.0;
      // Slow impacts do not bounce, which ends the series of ever smaller hops. The felt has a
      // limit of its own.
      if (-vn < def_.bounceThreshold || (c.felt && -vn < def_.felt.landingSpeed)) e = 0.0;
      ApplyImpact(c, e);
      any = true;
    }
    if (!any) return;
  }
  // Still closing in after every pass: stop what keeps closing in. Never adds energy.
  for (std::size_t round = 0; round <= touchingNow_.size(); ++round) {
    bool any = false;
    for (Contact& c : touchingNow_) {
      if (NormalSpeed(c) >= -kClosingSpeed) continue;
      for (uint32_t index : {c.a, c.b}) {
        Body& b = bodies_[index];
        if (b.kinematic) continue;
        b.velocity = glm::dvec3(0.0);
        b.angularVelocity = glm::dvec3(0.0);
      }
      any = true;
    }
    if (!any) return;
  }
}

// A flying body that touches something is resting on it (a ball on other balls) or sliding
// along it. Gravity comes as one kick for the interval, the touching pairs take it
// inelastically, and the body moves on a straight path: the resting ones then stay put
// instead of falling into their contacts and bouncing off them forever.
bool World::KickResting(double h) {
  if (def_.gravity == glm::dvec3(0.0) || !(h > 0.0)) return false;
  for (const Contact& c : touchingNow_) {
    if (c.felt) continue;  // a ball touching the felt without resting on it is leaving it
    for (uint32_t index : {c.a, c.b}) {
      Body& b = bodies_[index];
      if (b.kinematic || b.support >= 0 || !b.useGravity || b.kicked) continue;
      b.kicked = true;
      kicked_.push_back(index);
    }
  }
  if (kicked_.empty()) return false;
  for (uint32_t index : kicked_) {
    Body& b = bodies_[index];
    b.kicked = false;
    b.velocity += def_.gravity * h;
  }
  StopClosing(touchingNow_);
  for (uint32_t index : kicked_) {
    Body& b = bodies_[index];
    b.motion.SetFlight(b.velocity, b.angularVelocity, glm::dvec3(0.0));
    b.moving = true;
    b.end = b.motion.At(h);
    UpdateBounds(b);
  }
  return true;
}

void World::Advance(double h, double fraction) {
  double tau = fraction * h;
  bool whole = fraction >= 1.0;

  // Triggers first, along the paths about to be taken.
  if (triggersStale_) {
    triggers_.clear();
    for (const std::vector<uint32_t>* list : {&spheres_, &boxes_})
      for (uint32_t j : *list)
        if (bodies_[j].trigger && bodies_[j].enabled) triggers_.push_back(j);
    triggersStale_ = false;
  }
  if (!triggers_.empty()) {
    // Every trigger looks at every sphere: their bounds side by side, not spread over the bodies.
    sweepCandidates_.clear();
    for (uint32_t i : spheres_) {
      const Body& A = bodies_[i];
      if (A.Collides()) sweepCandidates_.push_back(Candidate{i, A.kinematic, A.moving, A.lo, A.hi});
    }
  }
  for (uint32_t trig : triggers_) {
    const Body& T = bodies_[trig];
    for (const Candidate& ca : sweepCandidates_) {
      if (!BoundsOverlap(ca.lo, ca.hi, T.lo, T.hi)) continue;
      uint32_t i = ca.index;
      const Body& A = bodies_[i];
      uint64_t key = RoleKey(trig, i);
      if (Contains(inside_, key)) continue;
      glm::dvec3 path = (A.end.displacement - T.end.displacement) * (whole ? 1.0 : fraction);
      std::optional<double> s;
      if (T.shape == ShapeType::Sphere)
        s = Detail::FirstEntrySphere(A.position - T.position, path, glm::dvec3(0.0),
                                     A.radius + T.radius);
      else
        s = Detail::FirstEntryRoundedBox(T.ToLocal(A.position), T.basisT * path,
                                         T.half, A.radius);
      if (!s) continue;
      Insert(inside_, key);
      triggerEnters_.push_back(TriggerEvent{IdOf(trig), IdOf(i), T.userData, A.userData});
    }
  }

  for (Body& b : bodies_) {
    if (!b.alive || !b.moving) continue;
    Detail::MotionSample at = whole ? b.end : b.motion.At(tau);
    b.position += whole ? b.end.displacement : b.end.displacement * fraction;
    b.velocity = at.velocity;
    b.angularVelocity = at.angularVelocity;
    if (at.turn != glm::dvec3(0.0)) {
      b.rotation = glm::normalize(RotationFromVector(at.turn) * b.rotation);
      b.basis = glm::mat3_cast(b.rotation);
      b.basisT = glm::transpose(b.basis);
      if (b.shape == ShapeType::Box) b.UpdateExtent();
    }
  }
}

// Pairs pressed together by their paths (or left overlapping) are pushed apart along their
// normal and lose whatever normal velocity still closes them in. Moving positions changes no
// velocity, so this never adds kinetic energy.
bool World::Settle() {
  // The pressed and overlapping pairs, and every pair that touched when the interval began:
  // pushing one pair apart may press its neighbours (or the felt) together.
  settleNow_.insert(settleNow_.end(), touchingNow_.begin(), touchingNow_.end());
  bool moved = false;
  for (int pass = 0; pass < kSettlePasses; ++pass) {
    bool any = false;
    for (Contact& c : settleNow_) {
      // Pushes earlier in this pass may have changed the gap.
      RefreshContact(c);
      if (c.gap >= -kOverlapDepth) continue;
      Body& A = bodies_[c.a];
      Body& B = bodies_[c.b];
      double wA = A.InvMass();
      double wB = B.InvMass();
      if (!(wA + wB > 0.0)) continue;
      double depth = -c.gap;
      // Shared by inverse mass, so the lighter body moves further: masses 1 and 3 overlapping by
      // 0.4 move by 0.3 and 0.1.
      A.position += c.normal * (depth * wA / (wA + wB));
      B.position -= c.normal * (depth * wB / (wA + wB));
      // Makes UpdateSupport and FindContacts look at the body again in this step, even if it lies
      // still.
      A.nudged = A.nudged || wA > 0.0;
      B.nudged = B.nudged || wB > 0.0;
      any = true;
    }
    if (!any) break;
    moved = true;
  }
  // Then inelastic impacts until none of the pairs still touching closes in. Pairs that
  // touched all through the interval and close in at its end are resting contacts pushed
  // together by gravity or friction, not impacts: they do not bounce.
  for (Contact& c : settleNow_) RefreshContact(c);
  // Pairs that have parted must not be stopped, as their bodies are free to approach each other.
  std::erase_if(settleNow_, [](const Contact& c) { return c.gap > kTouchGap; });
  StopClosing(settleNow_);
  return moved;
}

// Goes round the list without bounce until no pair closes in or the passes run out, so a small
// residue can remain. ApplyImpact still adds friction between balls and reports pairs that are
// new.
void World::StopClosing(std::vector<Contact>& contacts) {
  for (int pass = 0; pass < kSettlePasses; ++pass) {
    bool any = false;
    for (Contact& c : contacts) {
      if (NormalSpeed(c) >= -kClosingSpeed) continue;
      ApplyImpact(c, 0.0);
      any = true;
    }
    if (!any) break;
  }
}

// Gauss-Seidel over the pressed pairs until no path closes in (or the passes run out).
void World::ConstrainPaths() {
  for (int pass = 0; pass < kSettlePasses; ++pass) {
    bool any = false;
    for (Contact& c : pressed_) {
      Body& A = bodies_[c.a];
      Body& B = bodies_[c.b];
      // Change of the distance along the normal over the whole interval, negative when the paths
      // close in.
      double closing = glm::dot(A.end.displacement - B.end.displacement, c.normal);
      if (closing >= -kPressDistance) continue;
      double wA = A.InvMass();
      double wB = B.InvMass();
      if (!(wA + wB > 0.0)) continue;
      // A closing of -0.02 between equal masses moves the ends by 0.01 each, away from each other.
      // Velocities are untouched here; Settle deals with them after the advance.
      A.end.displacement -= c.normal * (closing * wA / (wA + wB));
      B.end.displacement += c.normal * (closing * wB / (wA + wB));
      // Advance passes over bodies that are not moving, so a resting ball pushed aside has to be
      // marked.
      A.moving = A.moving || wA > 0.0;
      B.moving = B.moving || wB > 0.0;
      UpdateBounds(A);
      UpdateBounds(B);
      any = true;
    }
    if (!any) break;
  }
}

void World::PruneTouching() {
  touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                 [this](uint64_t key) {
                                   uint32_t a = KeyFirst(key);
                                   uint32_t b = KeySecond(key);
                                   const Body& A = bodies_[a];
                                   const Body& B = bodies_[b];
                                   if (!A.alive || !B.alive || !A.Collides() || !B.Collides())
                                     return true;
                                   Contact c;
                                   // The key is ordered by index and not by shape, while
                                   // RefreshContact needs the sphere as A: box 2 and sphere 5 are
                                   // stored as (2, 5) and become a = 5, b = 2.
                                   c.a = A.shape == ShapeType::Sphere ? a : b;
                                   c.b = c.a == a ? b : a;
                                   RefreshContact(c);
                                   // Once removed, the pair raises a new contact event when it
                                   // meets again.
                                   return c.gap > kSeparateGap;
                                 }),
                  touching_.end());
}

void World::FinishStep(double dt) {
  for (uint32_t index = 0; index < bodies_.size(); ++index) {
    Body& b = bodies_[index];
    if (!b.alive || b.kinematic) continue;
    if (b.velocity == glm::dvec3(0.0) && b.angularVelocity == glm::dvec3(0.0)) continue;
    // Dividing slows the body without ever reversing it, however large the drag: 0.5 over 0.02
    // seconds divides by 1.01. It is applied once for the full step, whatever the number of
    // intervals.
    if (b.drag > 0.0) b.velocity *= 1.0 / (1.0 + b.drag * dt);
    if (b.angularDrag > 0.0) b.angularVelocity *= 1.0 / (1.0 + b.angularDrag * dt);
    // Impacts and felt friction may have raised the spin since the start of the step.
    b.ClampSpin();
    // Needs support, so a ball that is momentarily slow at the top of its flight is not frozen
    // there.
    if (b.support >= 0 && glm::dot(b.velocity, b.velocity) < kRestSpeed * kRestSpeed &&
        glm::dot(b.angularVelocity, b.angularVelocity) < kRestSpin * kRestSpin) {
      b.velocity = glm::dvec3(0.0);
      b.angularVelocity = glm::dvec3(0.0);
    }
  }

  for (auto it = inside_.begin(); it != inside_.end();) {
    uint32_t trig = KeyFirst(*it);
    uint32_t other = KeySecond(*it);
    const Body& T = bodies_[trig];
    const Body& A = bodies_[other];
    // Tested at the final positions, so a ball that crossed a trigger within the step gets both
    // its enter and its exit event in that step.
    if (T.Overlaps(A.position, A.radius)) {
      ++it;
      continue;
    }
    triggerExits_.push_back(TriggerEvent{IdOf(trig), IdOf(other), T.userData, A.userData});
    it = inside_.erase(it);
  }
}

// ---------------------------------------------------------------------------------------------
// Queries

std::optional<RayHit> World::RayCast(const glm::dvec3& origin, const glm::dvec3& direction,
                                     double maxDistance, const QueryFilter& filter) const {
  double len = glm::length(direction);
  if (!(len > 0.0) || !(maxDistance > 0.0) || !Finite(origin)) return std::nullopt;
  glm::dvec3 dir = direction / len;
  glm::dvec3 path = dir * maxDistance;
  std::optional<RayHit> best;
  for (uint32_t index = 0; index < bodies_.size(); ++index) {
    const Body& b = bodies_[index];
    if (!b.SeenBy(filter, index)) continue;
    RayHit hit;
    if (b.shape == ShapeType::Sphere) {
      glm::dvec3 m = origin - b.position;
      if (glm::dot(m, m) <= b.radius * b.radius) continue;  // starts inside
      std::optional<double> s = Detail::FirstEntrySphere(origin, path, b.position, b.radius);
      if (!s) continue;
      hit.distance = *s * maxDistance;
      hit.point = origin + dir * hit.distance;
      hit.normal = glm::normalize(hit.point - b.position);
    } else {
      glm::dvec3 local = b.ToLocal(origin);
      if (Detail::DistanceSquaredToBox(local, b.half) <= 0.0) continue;  // starts inside
      glm::dvec3 localPath = b.basisT * path;
      std::optional<double> s = Detail::FirstEntryRoundedBox(local, localPath, b.half, 0.0);
      if (!s) continue;
      hit.distance = *s * maxDistance;
      hit.point = origin + dir * hit.distance;
      hit.normal = b.basis * Detail::BoxNormalAt(local + localPath * *s, b.half);
    }
    if (best && hit.distance >= best->distance) continue;
    hit.body = IdOf(index);
    hit.centre = hit.point;
    hit.userData = b.userData;
    best = hit;
  }
  return best;
}

std::optional<RayHit> World::SphereCast(const glm::dvec3& origin, double radius,
                                        const glm::dvec3& direction, double maxDistance,
                                        const QueryFilter& filter) const {
  double len = glm::length(direction);
  if (!(len > 0.0) || !(maxDistance >= 0.0) || !(radius >= 0.0) || !Finite(origin))
    return std::nullopt;
  glm::dvec3 dir = direction / len;
  glm::dvec3 path = dir * maxDistance;
  constexpr double kStartTouch = 1e-9;
  std::optional<RayHit> best;
  for (uint32_t index = 0; index < bodies_.size(); ++index) {
    const Body& b = bodies_[index];
    if (!b.SeenBy(filter, index)) continue;
    RayHit hit;
    if (b.shape == ShapeType::Sphere) {
      glm::dvec3 m = origin - b.position;
      double reach = radius + b.radius;
      double dist = glm::length(m);
      std::optional<double> s;
      if (dist < reach - kStartTouch) continue;  // overlaps where the cast starts
      if (dist <= reach + kStartTouch) {
        if (glm::dot(dir, m) >= 0.0) continue;
        s = 0.0;
      } else {
        s = Detail::FirstEntrySphere(origin, path, b.position, reach);
      }
      if (!s) continue;
      hit.distance = *s * maxDistance;
      hit.centre = origin + dir * hit.distance;
      hit.normal = glm::normalize(hit.centre - b.position);
      hit.point = b.position + hit.normal * b.radius;
    } else {
      glm::dvec3 local = b.ToLocal(origin);
      double dist = std::sqrt(Detail::DistanceSquaredToBox(local, b.half));
      glm::dvec3 localPath = b.basisT * path;
      std::optional<double> s;
      if (dist < radius - kStartTouch) continue;
      if (dist <= radius + kStartTouch) {
        if (glm::dot(localPath, Detail::BoxNormalAt(local, b.half)) >= 0.0) continue;
        s = 0.0;
      } else {
        s = Detail::FirstEntryRoundedBox(local, localPath, b.half, radius);
      }
      if (!s) continue;
      hit.distance = *s * maxDistance;
      hit.centre = origin + dir * hit.distance;
      glm::dvec3 localCentre = b.ToLocal(hit.centre);
      glm::dvec3 localNormal = Detail::BoxNormalAt(localCentre, b.half);
      hit.normal = b.basis * localNormal;
      hit.point = b.position + b.basis * SurfacePoint(localCentre, b.half, localNormal);
    }
    if (best && hit.distance >= best->distance) continue;
    hit.body = IdOf(index);
    hit.userData = b.userData;
    best = hit;
  }
  return best;
}

std::vector<BodyId> World::OverlapSphere(const glm::dvec3& centre, double radius,
                                         const QueryFilter& filter) const {
  std::vector<BodyId> found;
  // A radius of zero tests a single point. Invalid input finds nothing.
  if (!(radius >= 0.0) || !Finite(centre)) return found;
  for (uint32_t index = 0; index < bodies_.size(); ++index) {
    const Body& b = bodies_[index];
    if (!b.SeenBy(filter, index)) continue;
    // Touching counts as overlapping, and the ids come out in ascending index order.
    if (b.Overlaps(centre, radius)) found.push_back(IdOf(index));
  }
  return found;
}

bool World::CheckSphere(const glm::dvec3& centre, double radius, const QueryFilter& filter) const {
  // Follows OverlapSphere in everything, so invalid input gives false.
  return !OverlapSphere(centre, radius, filter).empty();
}

}  // namespace Engine::Physics
