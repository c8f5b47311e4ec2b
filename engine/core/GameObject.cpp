/*
 * Keeps the links between objects, components and scenes in step, and tells the runtime when a
 * change makes something live or stops it. An object is live while its scene is loaded and its own
 * active flag and those of its ancestors are set. Changes of flag or placement compare that state
 * before and after, so hooks follow real transitions rather than calls. Ownership runs downwards
 * through shared pointers; the owner, parent and scene pointers going back up are raw and are
 * cleared when the owning side dies.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

bool GameObject::InLoadedScene() const { return scene_ && scene_->IsLoaded(); }

// ----- GameObject -----

GameObject::GameObject(CreateKey, std::string name) : name_(std::move(name)) {}

std::shared_ptr<GameObject> GameObject::Create(std::string name) {
  return std::make_shared<GameObject>(CreateKey(), std::move(name));
}

GameObject::~GameObject() {
  // A component can also be held elsewhere. With its owner cleared, Name falls back to a
  // placeholder and GetTransform throws instead of reading freed memory.
  for (auto& c : components_) c->owner_ = nullptr;
  // A child kept alive elsewhere must not point at freed memory.
  for (auto& child : children_) {
    child->parent_ = nullptr;
    child->GetTransform().Invalidate();
  }
}

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Must be read before the flag changes, since ActiveInHierarchy reads that flag. Under an
  // inactive parent both readings are false, so the new flag is stored but no hook runs.
  const bool wasActive = InLoadedScene() && ActiveInHierarchy();
  activeSelf_ = active;
  const bool isActive = InLoadedScene() && ActiveInHierarchy();
  if (wasActive == isActive) return;
  if (Runtime* runtime = Runtime::CurrentOrNull()) {
    if (isActive) {
      runtime->OnBecameActive(*this);
    } else {
      runtime->OnBecameInactive(*this);
    }
  }
}

Component* GameObject::AddComponent(std::shared_ptr<Component> component) {
  if (!component) throw std::invalid_argument("AddComponent: no component given for '" + name_ + "'");
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
  // Checked before anything is changed, so a refused component leaves both objects as they were.
  // Adding it twice to the same object throws too.
  if (component->owner_) {
    throw std::logic_error("component already belongs to '" + component->owner_->Name() + "'");
  }
  component->owner_ = this;
  components_.push_back(component);
  // GetComponent also keeps misses, so a kept null would hide the new component. This comes before
  // the runtime call, whose hooks could already look it up.
  ForgetFound();
  if (InLoadedScene() && ActiveInHierarchy()) {
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->OnComponentAdded(*component);
  }
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

// ----- Component -----

Transform& Component::GetTransform() const {
  if (!owner_) throw std::logic_error("component has no game object");
  return owner_->GetTransform();
}

const std::string& Component::Name() const {
  // Static because the name is returned by reference and must outlive the call.
  static const std::string detached = "(detached component)";
  return owner_ ? owner_->Name() : detached;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_ && owner_->InLoadedScene() && owner_->ActiveInHierarchy()) {
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->OnComponentEnabledChanged(*this);
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && owner_ && owner_->InLoadedScene() && owner_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Bound to this component, so the routine ends when the component is destroyed or its object
  // goes inactive. Disabling the component alone does not end it.
  return Runtime::Current().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) { Runtime::Current().Routines().Stop(handle); }

void Component::StopAllRoutines() { Runtime::Current().Routines().StopAll(this); }

// ----- Scene -----

Scene::~Scene() {
  // Objects may outlive the scene through stray strong references; make sure they don't point here.
  for (auto& root : roots_) root->SetSceneRecursive(nullptr);
}

GameObject* Scene::AddRoot(std::shared_ptr<GameObject> object) {
  if (!object) throw std::invalid_argument("Scene::AddRoot: no object");
  GameObject* raw = object.get();
  // Already a root here, so a second entry in the list is avoided. An object of this scene that
  // has a parent goes on and is moved up to root.
  if (raw->scene_ == this && !raw->Parent()) return raw;
  // Taken while the old parent still counts. An active object moved out from under an inactive
  // parent in a loaded scene goes from false to true and gets OnBecameActive.
  const bool wasActive = raw->InLoadedScene() && raw->ActiveInHierarchy();
  if (GameObject* parent = raw->Parent()) {
    auto& siblings = parent->children_;
    // The object parameter still holds a strong reference, so the erase cannot free the object
    // before it joins the new list.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
    raw->parent_ = nullptr;
    raw->GetTransform().Invalidate();
  } else if (raw->scene_) {
    raw->scene_->RemoveRoot(raw);
  }
  roots_.push_back(object);
  raw->SetSceneRecursive(this);
  const bool isActive = raw->InLoadedScene() && raw->ActiveInHierarchy();
  if (Runtime* runtime = Runtime::CurrentOrNull()) {
    runtime->HierarchyChanged();
    if (!wasActive && isActive) runtime->OnBecameActive(*raw);
    if (wasActive && !isActive) runtime->OnBecameInactive(*raw);
  }
  return raw;
}

GameObject* Scene::FindRoot(const std::string& name) const {
  for (const auto& root : roots_) {
    if (root->Name() == name) return root.get();
  }
  return nullptr;
}

// Drops only the list entry; the object's scene pointer is left for the caller to set, as AddRoot
// does next.
void Scene::RemoveRoot(const GameObject* object) {
  roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == object; }),
               roots_.end());
}

}  // namespace Engine
