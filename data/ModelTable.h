#pragma once

#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The name and value of one enumerator, for reading enumerations from a table by name.
struct TableEnumName {
  std::string_view name;
  int32_t value;
};

/// One row of a configuration table. Keys match field names regardless of letter case; a key
/// that is absent (or null) leaves the field as it is, so a row record's own initial values are
/// its defaults; keys that are not fields are ignored. A value of the wrong kind throws
/// Engine::ResourceError naming the file, the row and the key.
///
/// Rows are read in file order, objects inside them too (a reward list keeps the order the
/// table gives it).
class TableRow {
 public:
  TableRow(const nlohmann::ordered_json& row, std::string file, size_t index);

  /// The value under `key` (any letter case), or null when absent or null.
  const nlohmann::ordered_json* Find(std::string_view key) const;

  void Read(std::string_view key, int32_t& field) const;
  void Read(std::string_view key, float& field) const;
  void Read(std::string_view key, bool& field) const;
  void Read(std::string_view key, std::string& field) const;
  /// An object with integer ids as keys ({"1": 3}).
  void Read(std::string_view key, std::map<int32_t, int32_t>& field) const;
  /// As above, keeping the table's order of the entries.
  void Read(std::string_view key, std::vector<std::pair<int32_t, int32_t>>& field) const;
  /// An object with integer ids as keys and lists of integers as values ({"8": [5]}).
  void Read(std::string_view key, std::map<int32_t, std::vector<int32_t>>& field) const;
  /// An object of named values of any kind, kept as the JSON gives them.
  void Read(std::string_view key, std::map<std::string, nlohmann::json>& field) const;

  /// An enumeration given as its integer or as an enumerator's name (any letter case). With
  /// `flags`, the integer may combine the values' bits and names may be joined by commas
  /// ("_2D, SoundEffect"); otherwise it must be one of the values.
  template <class E>
  void ReadEnum(std::string_view key, E& field, std::initializer_list<TableEnumName> names,
                bool flags = false) const {
    if (const auto* value = Find(key)) field = static_cast<E>(EnumValue(key, *value, names, flags));
  }

  [[noreturn]] void Fail(std::string_view key, std::string_view expected) const;

 private:
  int32_t Integer(std::string_view key, const nlohmann::ordered_json& value) const;
  int32_t IdKey(std::string_view key, const std::string& text) const;
  const nlohmann::ordered_json& Object(std::string_view key, const nlohmann::ordered_json& value,
                                       std::string_view expected) const;
  int32_t EnumValue(std::string_view key, const nlohmann::ordered_json& value,
                    std::initializer_list<TableEnumName> names, bool flags) const;

  const nlohmann::ordered_json& row_;
  std::string file_;
  size_t index_;
};

namespace ModelTableDetail {
/// The rows of the JSON array resource at `path`, each as an object; throws
/// Engine::ResourceError naming the file when it is missing, not JSON or not an array of objects.
void ReadRows(std::string_view path, const std::function<void(const TableRow&)>& each);
}  // namespace ModelTableDetail

/// A configuration table: a JSON array resource read once, on first access, into shared row
/// records in file order. Row types supply `static void ReadRow(const TableRow&, Row&)`.
/// A failed load is not remembered: the next access reads the file again and fails again.
template <class Row>
class ModelTable {
 public:
  explicit ModelTable(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  const std::vector<std::shared_ptr<Row>>& Rows() {
    if (!rows_) {
      std::vector<std::shared_ptr<Row>> rows;
      ModelTableDetail::ReadRows(path_, [&](const TableRow& row) {
        auto model = std::make_shared<Row>();
        Row::ReadRow(row, *model);
        rows.push_back(std::move(model));
      });
      rows_ = std::move(rows);
    }
    return *rows_;
  }

  /// The first row (in table order) for which `key(row) == value`; null when none matches.
  template <class Key, class Value>
  std::shared_ptr<Row> FindFirst(Key key, const Value& value) {
    for (const auto& row : Rows()) {
      if (std::invoke(key, *row) == value) return row;
    }
    return nullptr;
  }

 private:
  std::string path_;
  std::optional<std::vector<std::shared_ptr<Row>>> rows_;
};
