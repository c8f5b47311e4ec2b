#include "framework/bind/Binding.h"

#include "framework/bind/InjectException.h"
#include "engine/core/TypeName.h"

#include <utility>

namespace Vorel::Bind {

namespace {

std::string_view OrDefault(std::string_view name) {
  return name.empty() ? Binding::NONE_NAME : name;
}

}  // namespace

Binding::Binding(std::type_index typeK) : m_TypeK(typeK), reflection(std::make_shared<Reflection>()) {}

Binding& Binding::To(BoxedObject val) {
  return SetDefault(std::move(val));
}

Binding& Binding::SetDefault(Entry entry) {
  _dicName2Obj.insert_or_assign(std::string(NONE_NAME), std::move(entry));
  return *this;
}

Binding& Binding::ToName(std::string_view name) {
  name = OrDefault(name);
  const auto defaultEntry = _dicName2Obj.find(NONE_NAME);
  if (name == NONE_NAME) {
    // Moving the default entry onto itself changes nothing.
    if (defaultEntry == _dicName2Obj.end()) _dicName2Obj.emplace(std::string(NONE_NAME), m_TypeK);
    return *this;
  }
  if (_dicName2Obj.find(name) != _dicName2Obj.end()) {
    throw InjectException("名称已经绑定：" + std::string(name) + " Type：" + Engine::SimpleTypeName(m_TypeK));
  }
  if (defaultEntry == _dicName2Obj.end()) {
    _dicName2Obj.emplace(std::string(name), m_TypeK);
  } else {
    Entry moved = std::move(defaultEntry->second);
    _dicName2Obj.erase(defaultEntry);
    _dicName2Obj.emplace(std::string(name), std::move(moved));
  }
  return *this;
}

Binding& Binding::ToSingle(std::string_view name) {
  if (!_allSingle) _dicName2Single.insert_or_assign(std::string(OrDefault(name)), true);
  return *this;
}

Binding& Binding::ToSingleForAll() {
  _allSingle = true;
  _dicName2Single.clear();
  return *this;
}

bool Binding::IsSingle(std::string_view name) const {
  if (_allSingle) return true;
  const auto it = _dicName2Single.find(name);
  return it != _dicName2Single.end() && it->second;
}

BoxedObject Binding::GetInstance(std::string_view name, const Args& pars) {
  name = OrDefault(name);
  for (;;) {
    auto it = _dicName2Obj.find(name);
    if (it == _dicName2Obj.end()) return {};
    if (auto* ready = std::get_if<BoxedObject>(&it->second)) {
      // Whether or not the engine ever woke it, a destroyed view is no longer bound.
      if (ready->IsDestroyedSceneObject()) *ready = BoxedObject{};
      return *ready;
    }

    const std::type_index implementation = std::get<std::type_index>(it->second);
    BoxedObject created = reflection->GetInstance(implementation, pars);

    // The construction may have made requests that rebound this name; the map may also have
    // changed shape, so look the entry up again.
    it = _dicName2Obj.find(name);
    const auto* still = it == _dicName2Obj.end() ? nullptr : std::get_if<std::type_index>(&it->second);
    if (still && *still == implementation) {
      if (IsSingle(name)) it->second = created;
      return created;
    }
    // Rebound meanwhile: answer with what the entry holds now, dropping our object.
  }
}

}  // namespace Vorel::Bind
