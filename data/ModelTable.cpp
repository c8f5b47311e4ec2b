#include "data/ModelTable.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <strings.h>

TableRow::TableRow(const nlohmann::json& row, std::string file, size_t index)
    : row_(row), file_(std::move(file)), index_(index) {}

const nlohmann::json* TableRow::Find(std::string_view key) const {
  for (auto it = row_.begin(); it != row_.end(); ++it) {
    const std::string& name = it.key();
    if (name.size() == key.size() && strncasecmp(name.data(), key.data(), key.size()) == 0) {
      return it->is_null() ? nullptr : &*it;
    }
  }
  return nullptr;
}

void TableRow::Fail(std::string_view key, std::string_view expected) const {
  throw Engine::ResourceError(fmt::format("{}: row {}: '{}' must be {}", file_, index_, key, expected));
}

void TableRow::Read(std::string_view key, int32_t& field) const {
  const auto* value = Find(key);
  if (!value) return;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  if (value->is_number_integer() || value->is_number_float()) {
    const double number = value->get<double>();
    if (number == std::trunc(number) && number >= lo && number <= hi) {
      field = static_cast<int32_t>(number);
      return;
    }
  }
  Fail(key, "a 32-bit integer");
}

void TableRow::Read(std::string_view key, float& field) const {
  const auto* value = Find(key);
  if (!value) return;
  if (!value->is_number()) Fail(key, "a number");
  field = value->get<float>();
}

void TableRow::Read(std::string_view key, bool& field) const {
  const auto* value = Find(key);
  if (!value) return;
  if (!value->is_boolean()) Fail(key, "true or false");
  field = value->get<bool>();
}

void TableRow::Read(std::string_view key, std::string& field) const {
  const auto* value = Find(key);
  if (!value) return;
  if (!value->is_string()) Fail(key, "a text");
  field = value->get<std::string>();
}

namespace ModelTableDetail {

void ReadRows(std::string_view path, const std::function<void(const TableRow&)>& each) {
  // LoadJson names the file itself when it is missing or not JSON.
  const nlohmann::json& table = Engine::Resources::LoadJson(path);
  const auto resolved = Engine::Resources::Resolve(path);
  const std::string file = resolved ? resolved->string() : std::string(path);
  if (!table.is_array()) throw Engine::ResourceError(file + ": a table must be a JSON array of rows");
  for (size_t i = 0; i < table.size(); ++i) {
    if (!table[i].is_object()) {
      throw Engine::ResourceError(fmt::format("{}: row {} must be a JSON object", file, i));
    }
    each(TableRow(table[i], file, i));
  }
}

}  // namespace ModelTableDetail
