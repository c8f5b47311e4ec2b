/*
 * Tells whether the player holds a prop, and looks up the prop's named arguments for code that
 * needs them as JSON or whole numbers.
 */
#include "data/GamePropModel.h"

#include "data/GameDataManager.h"
#include "wire/ValueRead.h"

int32_t GamePropModel::Use(const std::vector<std::any>& /*os*/) {
  return GameDataManager::PlayerDataContainsProp(id) ? 1 : -1;
}

const nlohmann::json* GamePropModel::Arg(std::string_view name) const {
  if (const auto it = args.find(std::string(name)); it != args.end()) return &it->second;
  // Without an exact match the first key in the map's order wins, so "EXP" is found before "Exp".
  for (const auto& [key, value] : args) {
    if (ValueRead::SameNameIgnoringCase(key, name)) return &value;
  }
  return nullptr;
}

std::optional<int32_t> GamePropModel::ArgInt(std::string_view name) const {
  const auto* value = Arg(name);
  if (!value) return std::nullopt;
  if (value->is_string()) return ValueRead::ParseInt32(value->get_ref<const std::string&>());
  return ValueRead::WholeInt32(*value);
}
