/*
 * Resolves native calls through two maps, classes by full name and methods by name; defining fills
 * an entry, and a lookup that finds none throws NativeLookupError.
 */
#include "platform/NativeLayer.h"

NativeClass& NativeClass::Define(const std::string& method, NativeMethod body) {
  methods_[method] = std::move(body);
  return *this;
}

std::string NativeClass::CallStatic(const std::string& method, const NativeArgs& args) const {
  const auto found = methods_.find(method);
  if (found == methods_.end()) throw NativeLookupError("no static method " + method + " in " + name_);
  return found->second(args);
}

NativeClass& NativeLayer::DefineClass(const std::string& fullName) {
  // A new name yields a null slot, so the class is built only then; a later call returns the same
  // object with its methods intact.
  auto& slot = classes_[fullName];
  if (!slot) slot = std::make_unique<NativeClass>(fullName);
  return *slot;
}

void NativeLayer::RemoveClass(const std::string& fullName) { classes_.erase(fullName); }

const NativeClass& NativeLayer::FindClass(const std::string& fullName) const {
  const auto found = classes_.find(fullName);
  if (found == classes_.end()) throw NativeLookupError("class not found: " + fullName);
  return *found->second;
}
