/*
 * Keeps each object's position, rotation and scale, and its place in the hierarchy. The local
 * values are the source; world values are derived from them down the parent chain, cached, and
 * recomputed on demand after Invalidate. World setters convert to local values through the parent
 * and invalidate in turn. Children and scene roots are held in lists of shared pointers, which
 * SetParent and SetSiblingIndex edit while telling the Runtime that the hierarchy changed.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <stdexcept>

namespace Engine {

glm::vec3 Transform::LocalEulerAngles() const { return Math::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  localRotation_ = Math::Euler(degrees);
  Invalidate();
}

// Scale applies first, then rotation, then translation, and the parent's matrix after those. This
// is worked out anew up the whole chain on each call; the cached world values are not used.
glm::mat4 Transform::LocalToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  if (const Transform* parent = Parent()) return parent->LocalToWorldMatrix() * local;
  return local;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

namespace {
uint64_t g_transformChanges = 0;

// A zero scale flattens an axis: whatever lay along it maps back to 0.
glm::vec3 DivideOrZero(const glm::vec3& v, const glm::vec3& by) {
  // For example, (4, 6, 5) by (2, 0, 1) gives (2, 0, 5), with no infinity to spread into later
  // positions.
  return {by.x != 0 ? v.x / by.x : 0.0f, by.y != 0 ? v.y / by.y : 0.0f, by.z != 0 ? v.z / by.z : 0.0f};
}
}  // namespace

uint64_t Transform::ChangeCount() { return g_transformChanges; }

void Transform::Invalidate() {
  // Counted before the early return, so a change is seen through ChangeCount even when the cache
  // was already stale. One call may add more than 1, as each child visited counts too.
  ++g_transformChanges;
  // Stopping here relies on a rule: a transform's cache is valid only while its parent's is.
  // UpdateWorld refreshes the parent first, so below a stale transform everything is stale
  // already.
  if (!worldValid_) return;
  worldValid_ = false;
  for (const auto& child : owner_.children_) child->GetTransform().Invalidate();
}

// World values compose position, rotation and scale down the parent chain, which is exact as
// long as no parent combines a non-uniform scale with a rotation of its child (shear); the
// matrices of LocalToWorldMatrix stay exact in every case.
void Transform::UpdateWorld() const {
  // With an unrotated parent at (10, 0, 0) of scale 2, a child at local (1, 0, 0) lands at 10 + 2
  // * 1 = 12 on x.
  if (worldValid_) return;
  if (const Transform* parent = Parent()) {
    parent->UpdateWorld();
    worldPosition_ = parent->worldPosition_ + parent->worldRotation_ * (parent->worldScale_ * localPosition_);
    worldRotation_ = parent->worldRotation_ * localRotation_;
    worldScale_ = parent->worldScale_ * localScale_;
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldValid_ = true;
}

glm::vec3 Transform::Position() const {
  UpdateWorld();
  return worldPosition_;
}

// Goes through the parent's inverse: under a parent at x 10 with scale 2, a world x of 12 is
// stored as 1. On an axis where the parent's world scale is 0, the local value becomes 0.
void Transform::SetPosition(const glm::vec3& p) {
  if (const Transform* parent = Parent()) {
    localPosition_ = parent->InverseTransformPoint(p);
  } else {
    localPosition_ = p;
  }
  Invalidate();
}

glm::quat Transform::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

// Removes the parent's world rotation from the left, the reverse of how UpdateWorld multiplies it
// in. Normalising keeps rounding errors from building up over repeated turns.
void Transform::SetRotation(const glm::quat& q) {
  if (const Transform* parent = Parent()) {
    localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * q);
  } else {
    localRotation_ = glm::normalize(q);
  }
  Invalidate();
}

glm::vec3 Transform::EulerAngles() const { return Math::EulerAngles(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Math::Euler(degrees)); }

glm::vec3 Transform::LossyScale() const {
  UpdateWorld();
  return worldScale_;
}

glm::vec3 Transform::Forward() const { return Rotation() * Math::Forward; }
glm::vec3 Transform::Right() const { return Rotation() * Math::Right; }
glm::vec3 Transform::Up() const { return Rotation() * Math::Up; }

// Uses the cached world values, not the matrix, so it agrees with Position of a child at `local`.
// InverseTransformPoint undoes the same steps in reverse order.
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return Position() + Rotation() * (LossyScale() * local);
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return DivideOrZero(glm::inverse(Rotation()) * (world - Position()), LossyScale());
}

// Only the rotation applies, so a direction keeps its length whatever the scale.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(Rotation()) * world;
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  const glm::vec3 direction = worldPoint - Position();
  // A point practically at our own position gives no direction to look in, so the rotation stays
  // as it is.
  if (glm::length(direction) < 1e-7f) return;
  SetRotation(Math::LookRotation(direction, worldUp));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's. The
// order is the whole difference between the two spaces, here and in the overload below.
void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat delta = Math::Euler(eulerDegrees);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * Rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * Math::AngleAxis(degrees, axis));
  } else {
    SetRotation(Math::AngleAxis(degrees, axis) * Rotation());
  }
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  if (space == Space::Self) {
    // The step follows our own axes but is measured in world units, since scale is left out.
    SetPosition(Position() + TransformDirection(delta));
  } else {
    SetPosition(Position() + delta);
  }
}

Transform* Transform::Parent() const {
  GameObject* parent = owner_.Parent();
  return parent ? &parent->GetTransform() : nullptr;
}

// Moves the object with its subtree to another parent, or among the scene roots for null. The
// order matters: read the old world state, unlink, link, refresh caches, restore world values if
// asked, and report activation last.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject& self = owner_;
  GameObject* newParent = parent ? &parent->GetGameObject() : nullptr;
  // Nothing to do when the parent stays the same. A detached object without a scene goes on even
  // with null, because it still has to be put into one.
  if (newParent == self.Parent() && (newParent || self.scene_)) return;
  // Refused before anything is changed, as a cycle would make every walk up or down the hierarchy
  // endless.
  if (newParent == &self || (parent && parent->IsChildOf(*this))) {
    throw std::logic_error("cannot put '" + self.Name() + "' under its own descendant '" +
                           newParent->Name() + "'");
  }

  // Read before unlinking, because afterwards the old parent can no longer contribute to them.
  const glm::vec3 worldPosition = Position();
  const glm::quat worldRotation = Rotation();
  const glm::vec3 worldScale = LossyScale();
  Scene* oldScene = self.scene_;
  const bool wasActive = oldScene && oldScene->IsLoaded() && self.ActiveInHierarchy();

  // Keep ourselves alive while we move from one owner list to another.
  auto keep = std::static_pointer_cast<GameObject>(self.shared_from_this());
  if (GameObject* oldParent = self.Parent()) {
    auto& siblings = oldParent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
  } else if (oldScene) {
    oldScene->RemoveRoot(&self);
  }
  self.parent_ = nullptr;

  Scene* newScene = nullptr;
  if (newParent) {
    newParent->children_.push_back(keep);
    self.parent_ = newParent;
    newScene = newParent->scene_;
  } else {
    // An object leaving its parent stays in the scene it was in; one that had none joins the
    // active scene.
    newScene = oldScene;
    if (!newScene) {
      Runtime* runtime = Runtime::CurrentOrNull();
      if (!runtime) throw std::logic_error("no scene to put '" + self.Name() + "' in");
      newScene = &runtime->ActiveScene();
    }
    newScene->roots_.push_back(keep);
  }
  self.SetSceneRecursive(newScene);
  // Must follow the new link: the values cached above belong to the old parent, and the subtree's
  // depend on them.
  Invalidate();
  if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->HierarchyChanged();

  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // A world scale of 6 under a parent of world scale 2 becomes a local scale of 3.
    SetLocalScale(DivideOrZero(worldScale, parent ? parent->LossyScale() : glm::vec3(1.0f)));
  }

  const bool isActive = newScene && newScene->IsLoaded() && self.ActiveInHierarchy();
  if (Runtime* runtime = Runtime::CurrentOrNull()) {
    // Told only when the state really flips, so a move between two active parents triggers neither
    // call. By now the object has its final place and transform.
    if (!wasActive && isActive) runtime->OnBecameActive(self);
    if (wasActive && !isActive) runtime->OnBecameInactive(self);
  }
}

int Transform::ChildCount() const { return static_cast<int>(owner_.children_.size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) {
    throw std::out_of_range("child index " + std::to_string(index) + " out of range for '" +
                            owner_.Name() + "'");
  }
  return &owner_.children_[static_cast<size_t>(index)]->GetTransform();
}

// Follows the path one child name at a time. An empty path gives this transform itself, and empty
// parts are skipped, so "Table//P1" equals "Table/P1". The first child of a name is taken for
// good: if it lacks the next part the result is null, even if a sibling of the same name has it.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (name.empty()) continue;
    const Transform* next = nullptr;
    for (const auto& child : current->owner_.children_) {
      if (child->Name() == name) {
        next = &child->GetTransform();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  const GameObject* parent = owner_.Parent();
  // Without parent or scene, our own children serve as a list that can't contain us, so the answer
  // falls through to 0.
  const auto& list = parent ? parent->children_ : (owner_.scene_ ? owner_.scene_->Roots() : owner_.children_);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == &owner_) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* parent = owner_.Parent();
  std::vector<std::shared_ptr<GameObject>>* list = nullptr;
  if (parent) {
    list = &parent->children_;
  } else if (owner_.scene_) {
    list = &owner_.scene_->roots_;
  } else {
    return;
  }
  auto it = std::find_if(list->begin(), list->end(), [&](const auto& o) { return o.get() == &owner_; });
  if (it == list->end()) return;
  auto keep = *it;
  list->erase(it);
  // The index counts places after removal. In [A, B, C], moving A to 1 gives [B, A, C]; 5 is
  // clamped to 2 and gives [B, C, A].
  const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list->size())));
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), keep);
  if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->HierarchyChanged();
}

// Any index past the end is clamped to it, so a large number is enough.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// The walk starts at this transform, so each one counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->Parent()) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (Transform* p = t->Parent()) t = p;
  return *t;
}

}  // namespace Engine
