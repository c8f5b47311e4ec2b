#include "framework/bind/BoxedObject.h"

#include "framework/bind/Reflection.h"
#include "engine/core/TypeName.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace Vorel::Bind {

InvalidCastException::InvalidCastException(std::type_index from, std::type_index to)
    : message_("Invalid cast: the bound object is a " + Engine::QualifiedTypeName(from) + ", not a " + Engine::QualifiedTypeName(to)) {}

namespace {

using ThrowFn = void (*)(void*);

struct BaseKey {
  std::type_index from;
  ThrowFn throwAs;
  std::type_index target;
  bool operator==(const BaseKey&) const = default;
};

struct BaseKeyHash {
  std::size_t operator()(const BaseKey& k) const {
    std::size_t h = k.from.hash_code();
    h = h * 31 + std::hash<ThrowFn>()(k.throwAs);
    return h * 31 + k.target.hash_code();
  }
};

/// Where a type's part of a complete object lies, from the object's start; none: not a base.
class BaseOffsets {
 public:
  std::optional<std::optional<std::ptrdiff_t>> Find(const BaseKey& key) {
    const std::lock_guard lock(mutex_);
    const auto it = offsets_.find(key);
    if (it == offsets_.end()) return std::nullopt;
    return it->second;
  }
  void Keep(const BaseKey& key, std::optional<std::ptrdiff_t> offset) {
    const std::lock_guard lock(mutex_);
    offsets_.emplace(key, offset);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<BaseKey, std::optional<std::ptrdiff_t>, BaseKeyHash> offsets_;
};

BaseOffsets& baseOffsets() {
  static BaseOffsets offsets;
  return offsets;
}

}  // namespace

void* BoxedObject::FindBase(std::type_index target, void* (*catchAs)(ThrowFn, void*)) const {
  const TypeRecord* record = Reflection::Find(type_);
  const bool registered = record && record->throwAs;
  const ThrowFn throwAs = registered ? record->throwAs : throwStatic_;
  void* const thrown = registered ? object_.get() : staticPointer_;
  auto* const start = static_cast<char*>(object_.get());
  // The layout of a complete object is fixed by its type; a non-polymorphic object may be of a
  // derived type with other virtual-base offsets, so its answer is worked out every time.
  if (!exactType_) return catchAs(throwAs, thrown);

  const BaseKey key{type_, throwAs, target};
  if (const auto known = baseOffsets().Find(key)) return *known ? start + **known : nullptr;
  void* const found = catchAs(throwAs, thrown);
  baseOffsets().Keep(key, found ? std::optional(static_cast<char*>(found) - start) : std::nullopt);
  return found;
}

}  // namespace Vorel::Bind
