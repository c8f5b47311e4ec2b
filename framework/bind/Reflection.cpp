#include "framework/bind/Reflection.h"

#include "framework/bind/InjectException.h"
#include "engine/core/TypeName.h"

#include <unordered_map>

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
  const TypeRecord* record = Find(obj.Type());
  // A copy: filling a field may construct objects whose classes register while we iterate.
  return record ? record->fields : std::vector<InjectField>{};
}

}  // namespace Vorel::Bind
