#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonGlm.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine {

class Transform;

/// A template that cannot be built; the message names the file and where in it.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// State of one template build: the objects made so far and the references still to resolve.
class TemplateContext {
 public:
  /// Queues `resolve(target)` for after the whole tree exists; `path` names an object of the
  /// tree ("Table/Pockets/P1"; "" is the template's root).
  void Defer(std::string path, std::string where, std::function<void(GameObject*)> resolve);
  void AddRoot(GameObject* root) { roots_.push_back(root); }
  /// Runs the queued resolutions; a path that names nothing is a TemplateError.
  void Resolve(const std::string& file);
  GameObject* FindObject(const std::string& path) const;

 private:
  struct Pending {
    std::string path;
    std::string where;
    std::function<void(GameObject*)> resolve;
  };
  std::vector<GameObject*> roots_;
  std::vector<Pending> pending_;
};

namespace TemplateDetail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {
  using Target = T;
};

template <class T>
T* TargetOf(GameObject* object) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return object;
  } else {
    return object ? object->GetComponent<T>() : nullptr;
  }
}
}  // namespace TemplateDetail

/// Where in a template a value is ("objects/0/Table/components/2 (Ball.radius)"), spelled only
/// when a message or a deferred reference needs it: a scene sets thousands of values per build.
class TemplatePlace {
 public:
  TemplatePlace(const std::string& object, size_t component, const std::string& type, const std::string& key)
      : object_(object), component_(component), type_(type), key_(key) {}
  /// The component's place, without the value ("objects/0/Table/components/2").
  std::string Component() const { return object_ + "/components/" + std::to_string(component_); }
  std::string Str() const { return Component() + " (" + type_ + "." + key_ + ")"; }

 private:
  const std::string& object_;
  size_t component_;
  const std::string& type_;
  const std::string& key_;
};

/// Component types by name, with the values a template may set on them.
class ComponentRegistry {
 public:
  using Setter = std::function<void(Component&, const nlohmann::json&, TemplateContext&, const TemplatePlace& where)>;

  template <class T>
  class Registration {
   public:
    Registration(ComponentRegistry& registry, std::string typeName)
        : registry_(registry), typeName_(std::move(typeName)) {}

    /// A value set straight from JSON into `member`. Ref<X> and vector<Ref<X>> members take
    /// object paths within the template and are resolved once the whole tree exists.
    template <class F, class U>
      requires std::is_base_of_v<U, T>
    Registration& Field(const std::string& key, F U::*member) {
      registry_.types_.at(typeName_).setters[key] = [member](Component& c, const nlohmann::json& value,
                                                            TemplateContext& context, const TemplatePlace& where) {
        T& target = static_cast<T&>(c);
        if constexpr (TemplateDetail::IsRef<F>::value) {
          using Target = typename TemplateDetail::IsRef<F>::Target;
          if (value.is_null()) {
            target.*member = F();
            return;
          }
          Ref<T> self(&target);
          context.Defer(value.get<std::string>(), where.Str(), [self, member](GameObject* found) {
            if (T* t = self.Get()) t->*member = F(TemplateDetail::TargetOf<Target>(found));
          });
        } else if constexpr (TemplateDetail::IsRefList<F>::value) {
          using Target = typename TemplateDetail::IsRefList<F>::Target;
          (target.*member).clear();
          Ref<T> self(&target);
          for (const auto& item : value) {
            context.Defer(item.get<std::string>(), where.Str(), [self, member](GameObject* found) {
              if (T* t = self.Get()) (t->*member).push_back(Ref<Target>(TemplateDetail::TargetOf<Target>(found)));
            });
          }
        } else {
          target.*member = value.get<F>();
        }
      };
      return *this;
    }

    /// A value set by custom code.
    Registration& Value(const std::string& key, std::function<void(T&, const nlohmann::json&)> set) {
      registry_.types_.at(typeName_).setters[key] = [set](Component& c, const nlohmann::json& value,
                                                          TemplateContext&, const TemplatePlace&) {
        set(static_cast<T&>(c), value);
      };
      return *this;
    }

    /// A value set by custom code that may name objects of the template (nested records with
    /// references): resolve them with context.Defer, naming `where` in errors.
    Registration& ValueInTemplate(
        const std::string& key,
        std::function<void(T&, const nlohmann::json&, TemplateContext&, const std::string& where)> set) {
      registry_.types_.at(typeName_).setters[key] = [set](Component& c, const nlohmann::json& value,
                                                          TemplateContext& context, const TemplatePlace& where) {
        set(static_cast<T&>(c), value, context, where.Str());
      };
      return *this;
    }

   private:
    ComponentRegistry& registry_;
    std::string typeName_;
  };

  static ComponentRegistry& Instance();

  /// Registers (or re-registers) component type T under `typeName`.
  template <class T>
  Registration<T> Register(const std::string& typeName) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    types_[typeName] = Type{[] { return std::make_shared<T>(); }, {}};
    return Registration<T>(*this, typeName);
  }

  bool Has(const std::string& typeName) const { return types_.count(typeName) != 0; }
  /// A new component of the type, or nullptr when the name is unknown.
  std::shared_ptr<Component> Create(const std::string& typeName) const;
  /// Sets value `key` on `component` of type `typeName`; false when the type has no such value.
  bool Set(const std::string& typeName, Component& component, const std::string& key,
           const nlohmann::json& value, TemplateContext& context, const std::string& where) const;

  // Looked up for every value of every component a template builds: hashed, never walked in order.
  struct Type {
    std::function<std::shared_ptr<Component>()> create;
    std::unordered_map<std::string, Setter> setters;
  };
  /// The registered type `typeName`, or nullptr.
  const Type* Find(const std::string& typeName) const;

 private:
  std::unordered_map<std::string, Type> types_;
};

/// Builds the object tree of template `path` (e.g. "View/PopUpsOK", "Scenes/Game") detached from
/// any scene. A template is one object, or for scenes {"objects": [...]}:
///   {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
///    "components": [{"type": "Name", value...}], "children": [...], "template": "Other/Path"}
/// A text "$name" anywhere stands for the value "name" of the resource "Theme" (the shared colours,
/// radii and type sizes of the screens).
/// Throws TemplateError naming the file for an unknown template, component type, value or theme name.
std::shared_ptr<GameObject> BuildTemplate(const std::string& path);
/// The root objects of a scene template.
std::vector<std::shared_ptr<GameObject>> BuildSceneTemplate(const std::string& path);
/// Builds template `path` and puts it under `parent` (or at the root of the active scene); it
/// wakes up at once. Returns the new object.
GameObject* Instantiate(const std::string& path, Transform* parent = nullptr, bool worldPositionStays = false);

}  // namespace Engine
