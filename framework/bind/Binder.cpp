#include "framework/bind/Binder.h"

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

#include <map>
#include <string>

namespace Vorel::Bind {

namespace {

// Made on first use, so services may be bound from static initialisers.
std::map<std::type_index, std::shared_ptr<Binding>>& Dic() {
  static std::map<std::type_index, std::shared_ptr<Binding>> _dic;
  return _dic;
}

// Ends a request: whatever way it ends, the count of open requests starts over.
struct LockReset {
  LockReset() = default;
  LockReset(const LockReset&) = delete;
  LockReset& operator=(const LockReset&) = delete;
  ~LockReset() { Binder::lockCount = 0; }
};

}  // namespace

IReflection& Binder::reflection() {
  static Reflection instance;
  return instance;
}

Binding& Binder::Bind(std::type_index k) {
  auto& binding = Dic()[k];
  if (!binding) binding = std::make_shared<Binding>(k);
  return *binding;
}

std::shared_ptr<Binding> Binder::GetBind(std::type_index k) {
  const auto& dic = Dic();
  const auto it = dic.find(k);
  return it == dic.end() ? nullptr : it->second;
}

BoxedObject Binder::GetInstance(std::type_index k, std::string_view name, const Args& pars) {
  if (lockCount >= LOCK_MAX_COUNT) {
    lockCount = 0;
    throw InjectException("注入递归异常，递归出现循环。超出递归最大次数：" + std::to_string(LOCK_MAX_COUNT));
  }
  ++lockCount;
  const LockReset reset;
  const auto binding = GetBind(k);
  return binding ? binding->GetInstance(name, pars) : BoxedObject{};
}

void Binder::InjectObj(const BoxedObject& obj) {
  const auto fields = reflection().GetFieldByAttribute(obj);
  if (fields.empty() && obj) {
    // Almost always a class that was never registered (nor any base with marks): say so, or
    // its fields stay empty without a word.
    Engine::Log().warn("InjectObj: {} has no marked fields, nor has any registered base of it (Reflection::Register)",
                       Engine::QualifiedTypeName(obj.Type()));
  }
  for (const auto& field : fields) field.Set(obj, GetInstance(field.FieldType, field.Attribute.Name));
}

}  // namespace Vorel::Bind
