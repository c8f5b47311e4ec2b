#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Component;

/// A loaded set of root objects. The runtime keeps the active scene and the persistent scene
/// (objects kept across scene loads).
class Scene {
 public:
  explicit Scene(std::string name, bool loaded = true) : name_(std::move(name)), loaded_(loaded) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name_; }
  /// True while the scene is part of the running game (hooks run for its objects).
  bool IsLoaded() const { return loaded_; }
  const std::vector<std::shared_ptr<GameObject>>& Roots() const { return roots_; }

  /// Makes `object` a root of this scene, taking it away from any previous parent or scene.
  GameObject* AddRoot(std::shared_ptr<GameObject> object);
  /// Root by name, or nullptr.
  GameObject* FindRoot(const std::string& name) const;

 private:
  friend class Transform;
  friend class Runtime;
  void RemoveRoot(const GameObject* object);

  std::string name_;
  bool loaded_;
  std::vector<std::shared_ptr<GameObject>> roots_;
};

}  // namespace Engine
