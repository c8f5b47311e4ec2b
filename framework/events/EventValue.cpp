/*
 * Keeps one table from raised std::shared_ptr types to the functions that can hand their objects
 * out as a base, and builds the error for mismatched reads. RegisterObjectType fills it;
 * ReadObjectAsBase queries it through FindObjectType.
 */
#include "framework/events/EventValue.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

namespace Reg {

namespace {

std::string Readable(const std::type_info& type) {
  // An empty std::any reports its type as void.
  if (type == typeid(void)) return "no value";
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so it must be released with free, not delete.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

BadEventValueCast::BadEventValueCast(const std::type_info& held, const std::type_info& asked)
    : message_("event value is " + Readable(held) + ", read as " + Readable(asked)) {}

namespace Detail {

namespace {

// Made on first use: object types register from static initialisers in any order.
std::unordered_map<std::type_index, ObjectType>& ObjectTypes() {
  static std::unordered_map<std::type_index, ObjectType> types;
  return types;
}

}  // namespace

bool RegisterObjectType(const std::type_info& type, ObjectType how) {
  // A repeated type keeps its first record.
  ObjectTypes().try_emplace(type, how);
  return true;
}

const ObjectType* FindObjectType(const std::type_info& type) {
  const auto& types = ObjectTypes();
  const auto found = types.find(type);
  // unordered_map never moves its elements on rehash, so this pointer survives later
  // registrations.
  return found == types.end() ? nullptr : &found->second;
}

void ThrowBadEventValueCast(const std::type_info& held, const std::type_info& asked) {
  throw BadEventValueCast(held, asked);
}

}  // namespace Detail

}  // namespace Reg
