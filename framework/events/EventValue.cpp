#include "framework/events/EventValue.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Reg {

namespace {

std::string Readable(const std::type_info& type) {
  if (type == typeid(void)) return "no value";
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

BadEventValueCast::BadEventValueCast(const std::type_info& held, const std::type_info& asked)
    : message_("event value is " + Readable(held) + ", read as " + Readable(asked)) {}

namespace Detail {

const std::type_info& HeldType(const std::any& value) {
  if (const auto* object = std::any_cast<EventObject>(&value)) return *object->raisedAs;
  return value.type();
}

void ThrowBadEventValueCast(const std::type_info& held, const std::type_info& asked) {
  throw BadEventValueCast(held, asked);
}

}  // namespace Detail

}  // namespace Reg
