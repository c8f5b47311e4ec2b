#include "framework/bind/Reflection.h"

#include "framework/bind/InjectException.h"
#include "engine/core/TypeName.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vorel::Bind {

namespace {

// Made on first use, so classes may register from static initialisers in any order.
// Nodes of an unordered_map never move, which keeps the references handed out valid.
std::unordered_map<std::type_index, TypeRecord>& Records() {
  static std::unordered_map<std::type_index, TypeRecord> records;
  return records;
}

}  // namespace

TypeRecord& Reflection::Record(std::type_index t, bool& created) {
  auto [it, inserted] = Records().try_emplace(t);
  created = inserted;
  if (inserted) it->second.simpleName = Engine::SimpleTypeName(t);
  return it->second;
}

const TypeRecord* Reflection::Find(std::type_index t) {
  const auto& records = Records();
  const auto it = records.find(t);
  return it == records.end() ? nullptr : &it->second;
}

BoxedObject Reflection::GetInstance(std::type_index t, const Args& args) {
  const TypeRecord* record = Find(t);
  if (record) {
    for (const auto& constructor : record->constructors) {
      if (constructor.parameters.size() != args.size()) continue;
      bool fits = true;
      for (std::size_t i = 0; i < args.size() && fits; ++i) fits = constructor.parameters[i] == args[i].Type();
      if (fits) {
        // Called on a copy: the constructor may register more of this class and grow the list.
        const auto invoke = constructor.invoke;
        return invoke(args);
      }
    }
  }
  throw InjectException("没有找到与参数匹配的构造函数 Type：" + (record ? record->simpleName : Engine::SimpleTypeName(t)));
}

std::vector<InjectField> Reflection::GetFieldByAttribute(const BoxedObject& obj) {
  if (!obj) return {};
  // Copies: filling a field may construct objects whose classes register while we iterate.
  if (const TypeRecord* own = Find(obj.Type()); own && !own->fields.empty()) return own->fields;

  // A subclass nobody registered: the registered classes it derives from, each with the part
  // of the object that is of that class.
  std::vector<std::pair<const TypeRecord*, void*>> bases;
  for (const auto& [type, record] : Records()) {
    if (record.fields.empty() || type == obj.Type()) continue;
    if (void* part = record.asThis(obj)) bases.emplace_back(&record, part);
  }
  // Only the nearest: a registered class lists the marks of its bases it wants filled.
  const auto derivesFrom = [](const std::pair<const TypeRecord*, void*>& derived, const TypeRecord* base) {
    return derived.first != base && base->asThis(derived.first->borrow(derived.second)) != nullptr;
  };
  std::vector<InjectField> fields;
  for (const auto& base : bases) {
    const TypeRecord* record = base.first;  // a plain name: clang 14 lambdas cannot capture bindings
    const bool nearest =
        std::none_of(bases.begin(), bases.end(), [&](const auto& other) { return derivesFrom(other, record); });
    if (nearest) fields.insert(fields.end(), record->fields.begin(), record->fields.end());
  }
  return fields;
}

}  // namespace Vorel::Bind
