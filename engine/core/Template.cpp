#include "engine/core/Template.h"

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace nlohmann {
// Reads a rotation in two forms: an object with "w" is a quaternion, anything else is read as
// three Euler angles. Missing x, y and z count as 0 and the result is normalised, so {"w": 2}
// gives the identity rotation.
void adl_serializer<glm::quat>::from_json(const json& j, glm::quat& q) {
  if (j.is_object() && j.contains("w")) {
    q = glm::normalize(glm::quat(j.value("w", 1.0f), j.value("x", 0.0f), j.value("y", 0.0f), j.value("z", 0.0f)));
  } else {
    q = Engine::Math::Euler(glm_json_detail::ReadVec<3>(j));
  }
}
}  // namespace nlohmann

namespace Engine {

using nlohmann::json;

// ----- TemplateContext -----

void TemplateContext::Defer(std::string path, std::string where, std::function<void(GameObject*)> resolve) {
  pending_.push_back({std::move(path), std::move(where), std::move(resolve)});
}

// The first root is searched before root names are compared, so a match below it wins over another
// root of that name. In a scene, "Table/P1" is first sought below the first root, then as "P1"
// below each root called "Table". A root that lacks the rest of the path does not end the search;
// a later one with the same name may still have it.
GameObject* TemplateContext::FindObject(const std::string& path) const {
  if (roots_.empty()) return nullptr;
  if (path.empty() || path == ".") return roots_.front();
  // Within a single-object template, paths start below its root.
  if (Transform* found = roots_.front()->GetTransform().Find(path)) return &found->GetGameObject();
  // Scene templates: the first part names a root.
  const auto slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->Name() != first) continue;
    if (slash == std::string::npos) return root;
    if (Transform* found = root->GetTransform().Find(path.substr(slash + 1))) return &found->GetGameObject();
  }
  return nullptr;
}

void TemplateContext::Resolve(const std::string& file) {
  // Runs in the order queued, which is what keeps a list of references in the order of its JSON
  // array. A resolver must not call Defer on this context: growing pending_ would invalidate the
  // loop.
  for (auto& p : pending_) {
    GameObject* target = FindObject(p.path);
    if (!target) throw TemplateError(file + ": " + p.where + ": no object at path '" + p.path + "'");
    p.resolve(target);
  }
  pending_.clear();
}

// ----- ComponentRegistry -----

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

std::shared_ptr<Component> ComponentRegistry::Create(const std::string& typeName) const {
  auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : it->second.create();
}

const ComponentRegistry::Type* ComponentRegistry::Find(const std::string& typeName) const {
  auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : &it->second;
}

// ----- Building -----

namespace {

/// A style value by name: a text "$name" (a letter, then letters, digits, '_' or '.') anywhere
/// in a template stands for the entry "name" of the resource "Theme", so every screen takes its
/// colours, radii and type sizes from one place. Any other text, "$" or "$5 off" say, stays as is.
bool IsThemeReference(const json& j) {
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  // The casts matter because isalpha and isalnum are undefined for negative char values, which
  // bytes of UTF-8 text can be.
  if (s.size() < 2 || s[0] != '$' || !std::isalpha(static_cast<unsigned char>(s[1]))) return false;
  return std::all_of(s.begin() + 1, s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
}

// Stops at the first reference found. Iterating a JSON object here yields its values, so a key
// that looks like "$name" is not a reference.
bool UsesTheme(const json& j) {
  if (IsThemeReference(j)) return true;
  if (j.is_structured()) {
    for (const auto& item : j) {
      if (UsesTheme(item)) return true;
    }
  }
  return false;
}

void ApplyTheme(json& j, const json& theme, const std::string& file) {
  if (IsThemeReference(j)) {
    const std::string name = j.get<std::string>().substr(1);
    if (!theme.is_object() || !theme.contains(name)) {
      throw TemplateError(file + ": no theme value '" + name + "' (resource Theme)");
    }
    // The inserted value is not scanned again: a theme entry that is itself a text like "$other"
    // arrives as that plain text.
    j = theme.at(name);
    return;
  }
  if (j.is_structured()) {
    for (auto& item : j) ApplyTheme(item, theme, file);
  }
}

/// A template ready to build: the file it came from (for messages) and its parsed JSON, the
/// cached resource itself or a copy with its theme values filled in. Prepared once per path while
/// the resource cache holds: a scene is built again and again (every line of the shot simulator),
/// and looking for theme values and the file each time cost a fifth of a build.
struct PreparedTemplate {
  uint64_t generation = 0;
  std::string file;
  const json* cached = nullptr;
  json themed;
  const json& Get() const { return cached ? *cached : themed; }
};

/// The prepared template at `path`, or nullptr when no such resource exists. A file that is not
/// JSON, or names a theme value that does not exist, is a TemplateError naming it.
const PreparedTemplate* Prepare(const std::string& path) {
  static std::map<std::string, PreparedTemplate, std::less<>> prepared;
  const uint64_t generation = Resources::CacheGeneration();
  if (auto it = prepared.find(path); it != prepared.end()) {
    if (it->second.generation == generation) return &it->second;
    prepared.erase(it);
  }
  const auto file = Resources::Resolve(path);
  if (!file) return nullptr;
  PreparedTemplate entry;
  entry.generation = generation;
  entry.file = file->string();
  try {
    const json& cached = Resources::LoadJson(path);
    if (UsesTheme(cached)) {
      entry.themed = cached;
      ApplyTheme(entry.themed, Resources::LoadJson("Theme"), entry.file);
    } else {
      entry.cached = &cached;
    }
  } catch (const ResourceError& e) {
    throw TemplateError(e.what());
  }
  return &prepared.emplace(path, std::move(entry)).first->second;
}

/// Keys a template may carry as notes for its readers.
bool IsComment(const std::string& key) { return key == "_comment" || key == "//"; }

class Builder {
 public:
  explicit Builder(std::string file) : file_(std::move(file)) {}

  std::shared_ptr<GameObject> BuildNode(const json& node, const std::string& where, int depth) {
    if (!node.is_object()) Fail(where, "an object must be a JSON object");
    if (depth > 32) Fail(where, "templates nest more than 32 deep (a template includes itself?)");
    // One pass over the keys; they are applied below in a fixed order, whatever their order here.
    const json* name = nullptr;
    const json* tag = nullptr;
    const json* layer = nullptr;
    const json* active = nullptr;
    const json* position = nullptr;
    const json* rotation = nullptr;
    const json* scale = nullptr;
    const json* components = nullptr;
    const json* children = nullptr;
    const json* inner = nullptr;
    const std::pair<const char*, const json**> slots[] = {
        {"name", &name},         {"tag", &tag},           {"layer", &layer},       {"active", &active},
        {"position", &position}, {"rotation", &rotation}, {"scale", &scale},       {"components", &components},
        {"children", &children}, {"template", &inner}};
    for (const auto& [key, value] : node.items()) {
      bool known = false;
      for (const auto& [slotKey, slot] : slots) {
        if (key == slotKey) {
          *slot = &value;
          known = true;
          break;
        }
      }
      if (!known && !IsComment(key)) Fail(where, "unknown key '" + key + "'");
    }

    std::shared_ptr<GameObject> object;
    if (inner) {
      const std::string innerPath = Get<std::string>(*inner, "template", where);
      const PreparedTemplate* innerTemplate = Prepare(innerPath);
      if (!innerTemplate) Fail(where, "unknown template '" + innerPath + "'");
      Builder nested(innerTemplate->file);
      object = nested.BuildNode(innerTemplate->Get(), "", depth + 1);
      // The included template's references are paths from its own root.
      nested.context_.AddRoot(object.get());
      nested.context_.Resolve(nested.file_);
    } else {
      object = GameObject::Create("GameObject");
    }
    if (depth == 0) context_.AddRoot(object.get());

    Transform& t = object->GetTransform();
    if (name) object->SetName(Get<std::string>(*name, "name", where));
    if (tag) object->SetTag(Get<std::string>(*tag, "tag", where));
    if (layer) object->SetLayer(Get<int>(*layer, "layer", where));
    if (position) t.SetLocalPosition(Get<glm::vec3>(*position, "position", where));
    if (rotation) t.SetLocalRotation(Get<glm::quat>(*rotation, "rotation", where));
    if (scale) t.SetLocalScale(Get<glm::vec3>(*scale, "scale", where));
    if (active) object->SetActive(Get<bool>(*active, "active", where));

    const std::string here = where + "/" + object->Name();
    if (components) {
      if (!components->is_array()) Fail(here, "'components' must be an array");
      for (size_t i = 0; i < components->size(); ++i) AddComponent(*object, (*components)[i], here, i);
    }
    if (children) {
      if (!children->is_array()) Fail(here, "'children' must be an array");
      for (size_t i = 0; i < children->size(); ++i) {
        auto child = BuildNode((*children)[i], here, depth + 1);
        child->GetTransform().SetParent(&object->GetTransform(), false);
      }
    }
    return object;
  }

  /// Component `index` of the object at `objectWhere`.
  void AddComponent(GameObject& object, const json& entry, const std::string& objectWhere, size_t index) {
    const auto where = [&] { return objectWhere + "/components/" + std::to_string(index); };
    if (!entry.is_object()) Fail(where(), "a component needs a \"type\" name");
    const auto typeEntry = entry.find("type");
    if (typeEntry == entry.end() || !typeEntry->is_string()) Fail(where(), "a component needs a \"type\" name");
    const std::string& type = typeEntry->get_ref<const std::string&>();
    const ComponentRegistry::Type* registered = ComponentRegistry::Instance().Find(type);
    std::shared_ptr<Component> component = registered ? registered->create() : nullptr;
    if (!component) Fail(where(), "unknown component type '" + type + "'");
    for (const auto& [key, value] : entry.items()) {
      if (key == "type" || IsComment(key)) continue;
      const TemplatePlace at(objectWhere, index, type, key);
      const auto setter = registered->setters.find(key);
      if (setter == registered->setters.end()) Fail(where(), "component '" + type + "' has no value '" + key + "'");
      try {
        setter->second(*component, value, context_, at);
      } catch (const TemplateError&) {
        throw;
      } catch (const std::exception& e) {
        Fail(at.Str(), std::string("bad value: ") + e.what());
      }
    }
    object.AddComponent(std::move(component));
  }

  [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
    throw TemplateError(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
  }

  /// The value `key` of a node as a T.
  template <class T>
  T Get(const json& value, const char* key, const std::string& where) const {
    try {
      return value.get<T>();
    } catch (const std::exception& e) {
      Fail(where, std::string("bad '") + key + "': " + e.what());
    }
  }

  TemplateContext& Context() { return context_; }
  const std::string& File() const { return file_; }

 private:
  std::string file_;
  TemplateContext context_;
};

const PreparedTemplate& LoadRoot(const std::string& path) {
  const PreparedTemplate* loaded = Prepare(path);
  if (!loaded) {
    throw TemplateError("unknown template '" + path + "' (no file under " + Resources::Root().string() + ")");
  }
  return *loaded;
}

}  // namespace

std::shared_ptr<GameObject> BuildTemplate(const std::string& path) {
  const PreparedTemplate& loaded = LoadRoot(path);
  const json& root = loaded.Get();
  Builder builder(loaded.file);
  auto object = builder.BuildNode(root, "", 0);
  builder.Context().Resolve(builder.File());
  return object;
}

std::vector<std::shared_ptr<GameObject>> BuildSceneTemplate(const std::string& path) {
  const PreparedTemplate& loaded = LoadRoot(path);
  const json& root = loaded.Get();
  const std::string& file = loaded.file;
  if (!root.is_object() || !root.contains("objects") || !root.at("objects").is_array()) {
    throw TemplateError(file + ": a scene needs an \"objects\" array");
  }
  for (const auto& [key, _] : root.items()) {
    if (key != "objects" && key != "name" && !IsComment(key)) {
      throw TemplateError(file + ": unknown key '" + key + "'");
    }
  }
  std::vector<std::shared_ptr<GameObject>> objects;
  // References may point across roots: they resolve once every root exists.
  Builder builder(file);
  for (size_t i = 0; i < root.at("objects").size(); ++i) {
    auto object = builder.BuildNode(root.at("objects")[i], "objects/" + std::to_string(i), 1);
    builder.Context().AddRoot(object.get());
    objects.push_back(std::move(object));
  }
  builder.Context().Resolve(file);
  return objects;
}

// The tree is complete, references included, before it is attached, so a template error leaves the
// scene untouched. worldPositionStays has an effect only with a parent.
GameObject* Instantiate(const std::string& path, Transform* parent, bool worldPositionStays) {
  auto object = BuildTemplate(path);
  // Taken before the shared pointer is moved away. After attaching, the parent or the scene is the
  // owner, and the caller gets a plain pointer.
  GameObject* raw = object.get();
  if (parent) {
    object->GetTransform().SetParent(parent, worldPositionStays);
  } else {
    Runtime::Current().ActiveScene().AddRoot(std::move(object));
  }
  return raw;
}

}  // namespace Engine
