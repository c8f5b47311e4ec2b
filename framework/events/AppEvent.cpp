/*
 * Bundles several values into one event value; indexed reads go through the range check in At,
 * while GetValue1 answers an empty bundle with an empty std::any.
 */
#include "framework/events/AppEvent.h"

#include <stdexcept>

namespace Reg {

std::shared_ptr<MultValue> MultValue::Create(std::vector<std::any> values) {
  auto result = std::make_shared<MultValue>();
  result->objs = std::move(values);
  return result;
}

std::any MultValue::GetValue1() const { return objs.empty() ? std::any{} : objs.front(); }

const std::any& MultValue::At(std::size_t index) const {
  if (index >= objs.size()) throw std::out_of_range("out arrayList Index");
  return objs[index];
}

}  // namespace Reg
