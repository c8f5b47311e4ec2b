#include "data/GamePropModel.h"

#include "data/GameDataManager.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <strings.h>

int32_t GamePropModel::Use(const std::vector<std::any>& /*os*/) {
  return GameDataManager::PlayerDataContainsProp(id) ? 1 : -1;
}

const nlohmann::json* GamePropModel::Arg(std::string_view name) const {
  if (const auto it = args.find(std::string(name)); it != args.end()) return &it->second;
  for (const auto& [key, value] : args) {
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return &value;
  }
  return nullptr;
}

std::optional<int32_t> GamePropModel::ArgInt(std::string_view name) const {
  const auto* value = Arg(name);
  if (!value) return std::nullopt;
  if (value->is_number()) {
    const double number = value->get<double>();
    if (number == std::trunc(number) && number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(number);
    }
    return std::nullopt;
  }
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    int32_t number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return number;
  }
  return std::nullopt;
}
