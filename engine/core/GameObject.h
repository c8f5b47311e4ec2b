#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine {

class Scene;

/// A node of a scene: name, tag, layer, active flag, transform, components and children.
/// Objects made with Create are detached; no hooks run until the object joins a loaded scene
/// (Scene::AddRoot, or SetParent under an object of a scene).
class GameObject final : public Object {
  struct CreateKey {
    explicit CreateKey() = default;
  };

 public:
  GameObject(CreateKey, std::string name);
  /// A detached object. Prefer Runtime-level creation (Engine::NewGameObject) for scene objects.
  static std::shared_ptr<GameObject> Create(std::string name = "GameObject");
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  /// The scene this object belongs to, or nullptr while detached.
  Scene* GetScene() const { return scene_; }
  /// True while the object belongs to a scene that is part of the running game (hooks run).
  bool InLoadedScene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  /// Adds a component made elsewhere (for example by the template registry).
  Component* AddComponent(std::shared_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    // The layout asks every object up the tree for its RectTransform and its Canvas many times a
    // frame, and a failed dynamic_cast compares type names: the last few answers are kept, misses
    // included, until the components change.
    const std::type_info* type = &typeid(T);
    for (const Found& f : found_) {
      if (f.type == type) return static_cast<T*>(f.component);
    }
    T* answer = nullptr;
    for (const auto& c : components_) {
      if (c->destroyQueued_) continue;
      if ((answer = dynamic_cast<T*>(c.get()))) break;
    }
    found_[nextFound_] = {type, answer};
    nextFound_ = (nextFound_ + 1) % found_.size();
    return answer;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> result;
    for (const auto& c : components_) {
      if (c->destroyQueued_) continue;
      if (auto* typed = dynamic_cast<T*>(c.get())) result.push_back(typed);
    }
    return result;
  }
  /// First T on this object or a descendant (depth first); inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
      if (auto* found = child->template GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> result;
    CollectInChildren<T>(result, includeInactive);
    return result;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (auto* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }
  const std::vector<std::shared_ptr<GameObject>>& Children() const { return children_; }
  GameObject* Parent() const { return parent_; }

 private:
  friend class Transform;
  friend class Scene;
  friend class Runtime;

  void Attach(std::shared_ptr<Component> component);
  /// Drops GetComponent's kept answers: a component was added, queued for destruction or removed.
  void ForgetFound() const { found_ = {}; }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto* c : GetComponents<T>()) out.push_back(c);
    for (const auto& child : children_) child->template CollectInChildren<T>(out, includeInactive);
  }
  /// Sets the scene of this object and its subtree.
  void SetSceneRecursive(Scene* scene);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyQueued_ = false;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;  // the parent owns us; it clears this when it lets go
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  struct Found {
    const std::type_info* type = nullptr;
    void* component = nullptr;  // the T* GetComponent<T> answered (null: none)
  };
  mutable std::array<Found, 4> found_{};
  mutable uint8_t nextFound_ = 0;
  Transform transform_{*this};
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace Engine
