/*
 * Mirrors colliders and rigidbodies into a physics world and carries state both ways around each
 * fixed step. Registering a collider creates a body and an entry keyed by the collider's instance
 * id, and the same id travels in the body's user data so that events find their way back. A step
 * copies moved transforms in, records the starting poses, advances the world, writes dynamic poses
 * out and then calls the collision and trigger hooks. Transform change counts and remembered poses
 * let both copies skip work, so a change to a collider or rigidbody has to go through Refresh to
 * be noticed.
 */
#include "engine/physics/PhysicsScene.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cstring>

namespace Engine {

namespace {

// The world computes in doubles while transforms hold floats: D widens without loss, F rounds.
glm::dvec3 D(const glm::vec3& v) { return glm::dvec3(v); }
glm::dquat D(const glm::quat& q) { return glm::dquat(q); }
glm::vec3 F(const glm::dvec3& v) { return glm::vec3(v); }
glm::quat F(const glm::dquat& q) { return glm::quat(q); }

Physics::Material ToWorld(const PhysicMaterial* m) {
  Physics::Material out;
  if (m) {
    out.bounciness = m->bounciness;
    out.dynamicFriction = m->dynamicFriction;
    out.staticFriction = m->staticFriction;
  }
  return out;
}

uint32_t LayerOf(const Component& c) {
  // Layers index the 32 bits of a mask, so 40 becomes 31 and -1 becomes 0; a component without an
  // object counts as layer 0.
  const int layer = c.GetGameObject() ? c.GetGameObject()->Layer() : 0;
  return static_cast<uint32_t>(std::clamp(layer, 0, 31));
}

}  // namespace

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
  // All bytes are compared, so T must have no padding.
  return std::memcmp(&a, &b, sizeof(T)) == 0;  // -0 is not 0 here, and NaN is itself
}
}  // namespace

bool PhysicsScene::Entry::Written::Same(const Written& o) const {
  // Members are compared one by one because the flag among them can leave padding bytes that
  // differ. Without a parent, SyncOut fills the parent fields with fixed values, so these match
  // from one pass to the next.
  return SameBits(position, o.position) && SameBits(rotation, o.rotation) && SameBits(localPosition, o.localPosition) &&
         SameBits(localRotation, o.localRotation) && hasParent == o.hasParent && SameBits(parentPosition, o.parentPosition) &&
         SameBits(parentRotation, o.parentRotation) && SameBits(parentScale, o.parentScale);
}

PhysicsScene& PhysicsScene::Get() { return Runtime::Current().GetOrAddSystem<PhysicsScene>(); }

PhysicsScene* PhysicsScene::Of(const Rigidbody& rigidbody) { return rigidbody.scene_; }

PhysicsScene::~PhysicsScene() {
  // Rigidbodies can outlive the scene and hold a plain pointer to it, so their links are cut here.
  // One that now belongs to another scene is left alone.
  for (auto& [key, entry] : entries_) {
    Rigidbody* rb = entry.rigidbody.Get();
    if (!rb || rb->scene_ != this) continue;
    rb->scene_ = nullptr;
    rb->bodyKey_ = 0;
    rb->body_ = {};
    rb->scene_ = nullptr;
  }
}


// Describes the body from the components as they are now. The position is the centre of the shape,
// not the origin of the object. Register uses the whole result, Refresh just the shape, trigger,
// layer and material.
Physics::BodyDef PhysicsScene::DefFor(Collider& collider) const {
  Physics::BodyDef def;
  const Transform& t = collider.GetTransform();
  def.rotation = D(t.Rotation());
  if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
    def.shape = Physics::ShapeType::Sphere;
    // An object scaled to zero still gets a tiny sphere instead of one without size. SyncIn
    // applies the same minimum, so its radius comparison does not see a difference each time.
    def.radius = std::max(1e-6, static_cast<double>(sphere->WorldRadius()));
    def.position = D(sphere->WorldCenter());
  } else if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
    def.shape = Physics::ShapeType::Box;
    def.halfExtents = glm::max(D(box->WorldHalfExtents()), glm::dvec3(1e-6));
    def.position = D(box->WorldCenter());
  }
  def.isTrigger = collider.IsTrigger();
  def.layer = LayerOf(collider);
  def.material = ToWorld(collider.Material());
  def.userData = collider.InstanceId();
  if (Rigidbody* rb = collider.AttachedRigidbody()) {
    def.mass = rb->Mass();
    def.drag = rb->Drag();
    def.angularDrag = rb->AngularDrag();
    def.useGravity = rb->UseGravity();
    def.isKinematic = rb->IsKinematic();
    def.maxAngularVelocity = rb->MaxAngularVelocity();
    // Unregister stores the motion of the old body in these pending values, so a body created
    // again carries on with it.
    def.velocity = D(rb->pendingVelocity_);
    def.angularVelocity = D(rb->pendingAngularVelocity_);
  } else {
    // Without a rigidbody the shape is static geometry: it must neither fall nor be pushed.
    def.isKinematic = true;
    def.useGravity = false;
  }
  return def;
}

void PhysicsScene::Register(Collider& collider) {
  const uint64_t key = collider.InstanceId();
  if (entries_.count(key)) return;
  Entry entry;
  entry.key = key;
  entry.collider = &collider;
  entry.sphere = dynamic_cast<SphereCollider*>(&collider);
  entry.box = dynamic_cast<BoxCollider*>(&collider);
  entry.body = world_.CreateBody(DefFor(collider));
  // Recording the pose the body was created with keeps the next SyncIn from treating it as a move.
  entry.syncedPosition = collider.GetTransform().Position();
  entry.syncedRotation = collider.GetTransform().Rotation();
  Entry& added = entries_.emplace(key, entry).first->second;
  // Keeps `order_` sorted by key whatever the order of registration: adding 5 to 3 and 9 gives 3,
  // 5, 9. It points at the entries inside the map, so it relies on the map keeping them in place.
  order_.insert(std::lower_bound(order_.begin(), order_.end(), key, [](const Entry* e, uint64_t k) { return e->key < k; }),
                &added);
  collider.SetBodyKey(key);
  // With several colliders on one object, each has its own body, but the rigidbody is tied to a
  // single one: the first to register while its key is 0.
  if (Rigidbody* rb = collider.AttachedRigidbody(); rb && rb->bodyKey_ == 0) {
    rb->bodyKey_ = key;
    rb->body_ = entries_.at(key).body;
    rb->scene_ = this;
    entries_.at(key).rigidbody = rb;
  }
}

void PhysicsScene::Unregister(Collider& collider) {
  auto it = entries_.find(collider.InstanceId());
  if (it == entries_.end()) return;
  // Keep the motion for a rigidbody that gets a body again later.
  if (Rigidbody* rb = collider.AttachedRigidbody(); rb && world_.IsValid(it->second.body)) {
    // Must be read before the body is destroyed below.
    rb->pendingVelocity_ = F(world_.GetVelocity(it->second.body));
    rb->pendingAngularVelocity_ = F(world_.GetAngularVelocity(it->second.body));
  }
  if (world_.IsValid(it->second.body)) world_.DestroyBody(it->second.body);
  // The pointer has to leave `order_` before the map destroys the entry it points at.
  std::erase(order_, &it->second);
  entries_.erase(it);
  collider.SetBodyKey(0);
  // The rigidbody lets go of its body just when it was tied to this collider; a tie to another
  // collider's body stays.
  if (Rigidbody* rb = collider.AttachedRigidbody(); rb && rb->bodyKey_ == collider.InstanceId()) {
    rb->bodyKey_ = 0;
    rb->body_ = {};
  }
}

void PhysicsScene::Refresh(Collider& collider) {
  auto it = entries_.find(collider.InstanceId());
  if (it == entries_.end()) return;
  // SyncOut may skip an entry whose pose has not changed; clearing the flag makes it look at this
  // one in full.
  it->second.outCurrent = false;
  const Physics::BodyId body = it->second.body;
  const Physics::BodyDef def = DefFor(collider);
  if (def.shape == Physics::ShapeType::Sphere) {
    world_.SetRadius(body, def.radius);
  } else {
    world_.SetHalfExtents(body, def.halfExtents);
  }
  world_.SetTrigger(body, def.isTrigger);
  world_.SetLayer(body, def.layer);
  world_.SetMaterial(body, def.material);
  world_.SetColliderEnabled(body, collider.Enabled());
}

void PhysicsScene::Refresh(Rigidbody& rigidbody) {
  GameObject* object = rigidbody.GetGameObject();
  if (!object) return;
  for (Collider* collider : object->GetComponents<Collider>()) {
    auto it = entries_.find(collider->InstanceId());
    if (it == entries_.end()) continue;
    it->second.outCurrent = false;
    // Covers a rigidbody added after its colliders were registered, or one whose tied collider has
    // since gone: the first registered collider found takes the tie. The settings below still go
    // to the body of each registered collider.
    if (rigidbody.bodyKey_ == 0) {
      rigidbody.bodyKey_ = it->first;
      rigidbody.body_ = it->second.body;
      rigidbody.scene_ = this;
      it->second.rigidbody = &rigidbody;
    }
    const Physics::BodyId body = it->second.body;
    world_.SetMass(body, rigidbody.Mass());
    world_.SetDrag(body, rigidbody.Drag());
    world_.SetAngularDrag(body, rigidbody.AngularDrag());
    world_.SetUseGravity(body, rigidbody.UseGravity());
    world_.SetMaxAngularVelocity(body, rigidbody.MaxAngularVelocity());
    if (world_.IsKinematic(body) != rigidbody.IsKinematic()) world_.SetKinematic(body, rigidbody.IsKinematic());
  }
}

Physics::BodyId PhysicsScene::BodyOf(const Collider& collider) const {
  auto it = entries_.find(collider.InstanceId());
  return it == entries_.end() ? Physics::BodyId{} : it->second.body;
}

Physics::BodyId PhysicsScene::BodyOf(const Rigidbody& rigidbody) const {
  // The stored id may name a body that has since been destroyed, so it is checked before it is
  // handed out.
  if (rigidbody.bodyKey_ == 0 || !world_.IsValid(rigidbody.body_)) return {};
  return rigidbody.body_;
}

Collider* PhysicsScene::ColliderOf(uint64_t key) const {
  auto it = entries_.find(key);
  // Null both for an unknown key and for a collider that no longer exists; Deliver depends on this
  // to drop stale events.
  return it == entries_.end() ? nullptr : it->second.collider.Get();
}

// Moves bodies to where game code put their objects. Each transform is compared with the pose last
// exchanged, so a pose that SyncOut wrote does not come back as a teleport.
void PhysicsScene::SyncIn() {
  // Queries come in bursts (the guide and the shot finder cast dozens of rays): nothing to do
  // when no transform has changed since the bodies last matched them.
  if (Transform::ChangeCount() == syncedChanges_) return;
  for (Entry* e : order_) {
    Entry& entry = *e;
    if (!world_.IsValid(entry.body)) continue;
    Collider* collider = entry.collider.Get();
    if (!collider) continue;
    const Transform& t = collider->GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    // Game code moved the object (placing a ball, parking a pocketed one): teleport the body.
    if (position != entry.syncedPosition) {
      // A body sits at the centre of its shape, which can lie away from the object's origin, while
      // the synced value stays the transform's own position.
      glm::vec3 centre = position;
      if (entry.sphere) centre = entry.sphere->WorldCenter();
      if (entry.box) centre = entry.box->WorldCenter();
      world_.SetPosition(entry.body, D(centre));
      entry.syncedPosition = position;
    }
    if (rotation != entry.syncedRotation) {
      world_.SetRotation(entry.body, D(rotation));
      entry.syncedRotation = rotation;
    }
    // A change of scale alters the world radius without touching position or rotation, so it needs
    // its own check.
    if (SphereCollider* sphere = entry.sphere) {
      const double radius = std::max(1e-6, static_cast<double>(sphere->WorldRadius()));
      if (radius != world_.GetRadius(entry.body)) world_.SetRadius(entry.body, radius);
    }
  }
  syncedChanges_ = Transform::ChangeCount();
}

void PhysicsScene::ForgetWrittenBelow(const Transform& t) {
  // The walk goes on through children without colliders, as deeper objects moved too. Clearing the
  // flag is enough: the full look then finds a changed parent pose and writes again.
  for (int i = 0; i < t.ChildCount(); ++i) {
    const Transform& child = *t.GetChild(i);
    for (Collider* collider : child.GetGameObject().GetComponents<Collider>()) {
      auto it = entries_.find(collider->InstanceId());
      if (it != entries_.end()) it->second.outCurrent = false;
    }
    ForgetWrittenBelow(child);
  }
}

// Writes body poses to transforms, with two ways to avoid it: a quick test on the world's pose and
// the change count, then a full comparison with the last write.
void PhysicsScene::SyncOut() {
  // What the transform count would read had only this loop's writes to childless transforms
  // happened since the last one: such a write moves no other entry's object.
  uint64_t expected = outChanges_;
  // The world's own flags first: they are at hand, the components are not.
  for (Entry* e : order_) {
    Entry& entry = *e;
    glm::dvec3 worldPosition;
    glm::dquat worldRotation;
    if (!world_.GetDynamicPose(entry.body, worldPosition, worldRotation)) continue;
    // A body the step left where the last sync found it, with no transform moved and nothing of
    // its collider or rigidbody changed since: this pass would write what is already there.
    if (entry.outCurrent && Transform::ChangeCount() == expected && SameBits(worldPosition, entry.outPosition) &&
        SameBits(worldRotation, entry.outRotation))
      continue;
    // Stays false if the entry is left early, so it cannot be skipped on stale data next time.
    entry.outCurrent = false;
    Collider* collider = entry.collider.Get();
    if (!collider) continue;
    const uint64_t key = entry.key;
    Transform& t = collider->GetTransform();
    glm::vec3 offset(0.0f);
    // Turns the sphere's centre back into the object's origin: a centre 0.5 above the origin and a
    // body at height 2 put the object at 1.5.
    if (entry.sphere && entry.sphere->Center() != glm::vec3(0.0f)) offset = entry.sphere->WorldCenter() - t.Position();
    const glm::vec3 position = F(worldPosition) - offset;
    const glm::quat rotation = F(worldRotation);
    // A body at rest comes back as it went in: when its pose, its transform's local values and
    // its parent's pose are those of the last write, writing again would give the same bits.
    const Transform* parent = t.Parent();
    const Entry::Written now{position, rotation, t.LocalPosition(), t.LocalRotation(), parent != nullptr,
                             parent ? parent->Position() : glm::vec3(0.0f), parent ? parent->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                             parent ? parent->LossyScale() : glm::vec3(0.0f)};
    if (!entry.written || !entry.written->Same(now)) {
      // Taken before the writes, which raise the count themselves. If something else has moved a
      // transform, `expected` stays behind and the remaining entries of this pass get the full
      // look.
      const bool onlyOurs = Transform::ChangeCount() == expected;
      t.SetPosition(position);
      t.SetRotation(rotation);
      if (onlyOurs) {
        // Objects below this one moved with it: their entries are looked at in full next time
        // (and further on in this pass, if they come later).
        if (t.ChildCount() != 0) ForgetWrittenBelow(t);
        expected = Transform::ChangeCount();
      }
      entry.written = now;
      // `now` was filled before the write, so the local values are replaced by those the write
      // left behind; the next comparison would otherwise fail.
      entry.written->localPosition = t.LocalPosition();
      entry.written->localRotation = t.LocalRotation();
    }
    // Read back from the transform, since passing through a parent can round the values. With
    // these recorded, SyncIn leaves the body alone and it keeps its double precision.
    entry.syncedPosition = t.Position();
    entry.syncedRotation = t.Rotation();
    if (Rigidbody* rb = entry.rigidbody.Get(); rb && rb->bodyKey_ == key) {
      rb->stepEnd_ = {entry.syncedPosition, entry.syncedRotation};
      rb->stepped_ = true;
    }
    entry.outPosition = worldPosition;
    entry.outRotation = worldRotation;
    entry.outCurrent = true;
  }
  syncedChanges_ = Transform::ChangeCount();  // the bodies wrote these changes themselves
  outChanges_ = syncedChanges_;
}

namespace {

// Calls `hook` on every active component of the collider's object.
template <class Call>
void Send(Collider& self, const char* hook, const Call& call) {
  GameObject* object = self.GetGameObject();
  if (!object) return;
  const auto components = object->Components();
  for (const auto& c : components) {
    // Tested right before each call, so a component that an earlier hook disabled is passed over.
    if (!c->IsActiveAndEnabled()) continue;
    Guarded(object->Name(), hook, [&] { call(*c); });
  }
}

void SendCollision(Collider& self, const Collision& collision) {
  Send(self, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(collision); });
}

void SendTrigger(Collider& self, Collider& other) {
  Send(self, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(other); });
}

}  // namespace

void PhysicsScene::Deliver() {
  // Copy the events first: callbacks may create, move or remove bodies.
  const auto contacts = world_.Contacts();
  const auto triggers = world_.TriggerEnters();
  for (const auto& event : contacts) {
    // Events carry ids, not pointers, so a collider destroyed by an earlier callback comes back as
    // null and its event is dropped.
    Collider* a = ColliderOf(event.userDataA);
    Collider* b = ColliderOf(event.userDataB);
    if (!a || !b) continue;
    const glm::vec3 point = F(event.point);
    const glm::vec3 normal = F(event.normal);  // from B towards A
    // Holds just the part of the velocity along the normal: normal (0, 1, 0) at speed 3 gives A
    // (0, 3, 0) and B (0, -3, 0).
    const glm::vec3 relative = normal * static_cast<float>(event.normalSpeed);
    Collision forA{b, b->GetGameObject(), {{point, normal}}, relative};
    Collision forB{a, a->GetGameObject(), {{point, -normal}}, -relative};
    SendCollision(*a, forA);
    // The hooks on A's object may have removed B, so B is looked up again.
    if (ColliderOf(event.userDataB) == b) SendCollision(*b, forB);
  }
  for (const auto& event : triggers) {
    Collider* trigger = ColliderOf(event.triggerUserData);
    Collider* other = ColliderOf(event.otherUserData);
    if (!trigger || !other) continue;
    SendTrigger(*trigger, *other);
    // The second call passes both colliders on, so both must have survived the first.
    if (ColliderOf(event.otherUserData) == other && ColliderOf(event.triggerUserData) == trigger) {
      SendTrigger(*other, *trigger);
    }
  }
}

// The order matters: moves by game code must reach the bodies before the step, and hooks run last
// so that they see the finished poses. What they move reaches the bodies at the next SyncIn.
void PhysicsScene::FixedStep(double dt) {
  if (entries_.empty()) return;
  SyncIn();
  RecordStepStart();
  world_.Step(dt);
  SyncOut();
  Deliver();
}

void PhysicsScene::RecordStepStart() {
  // After SyncIn the transforms hold the state the step starts from, game code's moves included.
  for (Entry* e : order_) {
    Entry& entry = *e;
    if (!world_.IsDynamic(entry.body) || !entry.collider.Get()) continue;
    Rigidbody* rb = entry.rigidbody.Get();
    // Just the entry tied to the rigidbody records its start, matching the condition under which
    // SyncOut records the end.
    if (!rb || rb->bodyKey_ != entry.key) continue;
    const Transform& t = rb->GetTransform();
    rb->stepStart_ = {t.Position(), t.Rotation()};
  }
}

// ----- PhysicsSettings -----

void PhysicsSettings::Awake() {
  auto& world = PhysicsScene::Get().World();
  world.SetGravity(glm::dvec3(gravity));
  // Starts from the current felt so that fields not set here keep their values.
  Physics::FeltDef felt = world.GetFelt();
  felt.slidingFriction = slidingFriction;
  felt.rollingResistance = rollingResistance;
  felt.spinDeceleration = spinDeceleration;
  felt.landingSpeed = landingSpeed;
  world.SetFelt(felt);
  world.SetSphereFriction(sphereFriction);
}

}  // namespace Engine
