/*
 * Reads a JSON table into typed fields, one row at a time. ReadRows parses the whole file, then
 * wraps each array element in a TableRow and passes it to the callback, which can pull out fields
 * with the Read overloads. An overload looks its key up through Find and leaves the field as it
 * was when nothing is found, so the caller's default stands. A value of the wrong kind ends in
 * Fail, whose error names the file, row and key.
 */
#include "data/ModelTable.h"

#include "wire/ValueRead.h"

#include <fmt/format.h>

namespace {

using ValueRead::SameNameIgnoringCase;

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Some character other than a blank exists by now, so this search cannot fail: "  ab " gives
  // first 2, last 3 and a length of 2.
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

TableRow::TableRow(const nlohmann::ordered_json& row, std::string file, size_t index)
    : row_(row), file_(std::move(file)), index_(index) {}

const nlohmann::ordered_json* TableRow::Find(std::string_view key) const {
  for (auto it = row_.begin(); it != row_.end(); ++it) {
    // The first matching key in file order decides, and an explicit null counts as absent, so the
    // field keeps its default.
    if (SameNameIgnoringCase(it.key(), key)) return it->is_null() ? nullptr : &*it;
  }
  return nullptr;
}

void TableRow::Fail(std::string_view key, std::string_view expected) const {
  // The index counts from 0, so a fault in the table's first row is reported as row 0. Callers
  // rely on this throwing: Integer and IdKey end on it without returning a value.
  throw Engine::ResourceError(fmt::format("{}: row {}: '{}' must be {}", file_, index_, key, expected));
}

int32_t TableRow::Integer(std::string_view key, const nlohmann::ordered_json& value) const {
  if (const auto number = ValueRead::WholeInt32(value)) return *number;
  Fail(key, "a 32-bit integer");
}

int32_t TableRow::IdKey(std::string_view key, const std::string& text) const {
  // JSON object keys are text, so the id has to be parsed: "12" becomes 12.
  if (const auto id = ValueRead::ParseInt32(text)) return *id;
  Fail(key, "an object whose keys are integer ids");
}

const nlohmann::ordered_json& TableRow::Object(std::string_view key, const nlohmann::ordered_json& value,
                                               std::string_view expected) const {
  if (!value.is_object()) Fail(key, expected);
  return value;
}

void TableRow::Read(std::string_view key, int32_t& field) const {
  if (const auto* value = Find(key)) field = Integer(key, *value);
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

void TableRow::Read(std::string_view key, std::map<int32_t, int32_t>& field) const {
  const auto* value = Find(key);
  if (!value) return;
  const auto& object = Object(key, *value, "an object of id -> integer");
  // The table's entries replace the defaults instead of merging with them. A bad entry further on
  // throws with the field already partly filled.
  field.clear();
  for (auto it = object.begin(); it != object.end(); ++it) field[IdKey(key, it.key())] = Integer(key, it.value());
}

void TableRow::Read(std::string_view key, std::vector<std::pair<int32_t, int32_t>>& field) const {
  const auto* value = Find(key);
  if (!value) return;
  const auto& object = Object(key, *value, "an object of id -> integer");
  field.clear();
  for (auto it = object.begin(); it != object.end(); ++it) {
    // Keeps the file's order and any repeated id, whereas the map overload sorts by id and lets
    // the last value win.
    field.emplace_back(IdKey(key, it.key()), Integer(key, it.value()));
  }
}

void TableRow::Read(std::string_view key, std::map<int32_t, std::vector<int32_t>>& field) const {
  const auto* value = Find(key);
  if (!value) return;
  const auto& object = Object(key, *value, "an object of id -> list of integers");
  field.clear();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!it.value().is_array()) Fail(key, "an object of id -> list of integers");
    auto& numbers = field[IdKey(key, it.key())];
    // If two keys parse to the same id they share this list; clearing it makes the later one
    // replace the earlier instead of adding to it.
    numbers.clear();
    for (const auto& number : it.value()) numbers.push_back(Integer(key, number));
  }
}

void TableRow::Read(std::string_view key, std::map<std::string, nlohmann::json>& field) const {
  const auto* value = Find(key);
  if (!value) return;
  const auto& object = Object(key, *value, "an object of named values");
  field.clear();
  // Converting from ordered to plain JSON sorts the keys of nested objects by name, so their file
  // order ends here.
  for (auto it = object.begin(); it != object.end(); ++it) field[it.key()] = nlohmann::json(it.value());
}

int32_t TableRow::EnumValue(std::string_view key, const nlohmann::ordered_json& value,
                            std::initializer_list<TableEnumName> names, bool flags) const {
  std::string known;
  int32_t allBits = 0;
  for (const auto& n : names) {
    known += (known.empty() ? "" : ", ") + std::string(n.name) + " (" + std::to_string(n.value) + ")";
    allBits |= n.value;
  }
  const std::string expected = (flags ? "a combination of " : "one of ") + known;
  if (value.is_number()) {
    const int32_t number = Integer(key, value);
    if (flags) {
      // With names worth 1, 2 and 4, allBits is 7: 5 passes, 8 is refused because 8 & ~7 leaves 8,
      // and 0 passes as the empty combination.
      if (number >= 0 && (number & ~allBits) == 0) return number;
    } else {
      for (const auto& n : names) {
        if (n.value == number) return number;
      }
    }
    Fail(key, expected);
  }
  if (!value.is_string()) Fail(key, expected);
  const std::string& text = value.get_ref<const std::string&>();
  int32_t result = 0;
  std::string_view rest = text;
  // With A worth 1 and B worth 2, "A, B" takes "A" first, then " B" trimmed, and gives 3. The body
  // runs before the test so that an empty text is also looked up as a name instead of passing as
  // 0.
  do {
    const auto comma = rest.find(',');
    if (comma != std::string_view::npos && !flags) Fail(key, expected);
    const std::string_view part = Trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    bool found = false;
    for (const auto& n : names) {
      if (SameNameIgnoringCase(n.name, part)) {
        result |= n.value;
        found = true;
        break;
      }
    }
    if (!found) Fail(key, expected);
  } while (!rest.empty());
  return result;
}

namespace ModelTableDetail {

void ReadRows(std::string_view path, const std::function<void(const TableRow&)>& each) {
  // Resolved separately from the load so that the errors below can name the actual file.
  const auto resolved = Engine::Resources::Resolve(path);
  if (!resolved) {
    throw Engine::ResourceError("table '" + std::string(path) + "' not found under " +
                                Engine::Resources::Root().string());
  }
  const std::string file = resolved->string();
  const auto text = Engine::Resources::Load(path);
  if (!text) throw Engine::ResourceError("cannot read the table " + file);
  // Parsed in file order, so rows and the objects inside them keep the order the table gives.
  nlohmann::ordered_json table;
  try {
    table = nlohmann::ordered_json::parse(*text);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number past a double (1e400)
    throw Engine::ResourceError(file + ": invalid JSON: " + e.what());
  }
  if (!table.is_array()) throw Engine::ResourceError(file + ": a table must be a JSON array of rows");
  // Each row is handed over as soon as it is checked, so if row 2 is not an object the callback
  // has already received rows 0 and 1.
  for (size_t i = 0; i < table.size(); ++i) {
    if (!table[i].is_object()) {
      throw Engine::ResourceError(fmt::format("{}: row {} must be a JSON object", file, i));
    }
    each(TableRow(table[i], file, i));
  }
}

}  // namespace ModelTableDetail
