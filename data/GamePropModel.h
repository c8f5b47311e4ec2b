#pragma once

#include "data/ModelTable.h"

#include <nlohmann/json.hpp>

#include <any>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One row of the prop table, and the base of the prop kinds that give each prop its effect.
class GamePropModel {
 public:
  int32_t id = 0;  ///< the key of the player's props map
  std::string displayName;
  std::string des;
  std::string ico_resPath;  ///< icon sprite resource
  /// Named parameters of the prop kind ("Scale", "Exp", ...), as the table gives them.
  std::map<std::string, nlohmann::json> args;

  GamePropModel() = default;
  virtual ~GamePropModel() = default;

  /// On the table row: 1 when the player holds this prop, -1 when not. Prop kinds spend it and
  /// apply their effect instead (0 when used, another negative code when refused).
  virtual int32_t Use(const std::vector<std::any>& os = {});

  /// A new object of prop kind T with this row's five fields; the row itself is not changed.
  template <std::derived_from<GamePropModel> T>
  std::shared_ptr<T> ParseTo() const {
    auto prop = std::make_shared<T>();
    prop->id = id;
    prop->displayName = displayName;
    prop->des = des;
    prop->ico_resPath = ico_resPath;
    prop->args = args;
    return prop;
  }

  /// The argument `name` (exact name first, then any letter case), or null when absent.
  const nlohmann::json* Arg(std::string_view name) const;
  /// The argument as a whole number: an integer, a number without fraction or a decimal text;
  /// nullopt otherwise (absent, fractional, not a number, beyond 32 bits).
  std::optional<int32_t> ArgInt(std::string_view name) const;

  static void ReadRow(const TableRow& row, GamePropModel& model) {
    row.Read("id", model.id);
    row.Read("displayName", model.displayName);
    row.Read("des", model.des);
    row.Read("ico_resPath", model.ico_resPath);
    row.Read("args", model.args);
  }
};
