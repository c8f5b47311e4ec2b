/*
 * Reads typed fields out of a JSON object and writes integer-keyed maps back. The Read overloads
 * share one path: Find treats an absent or null key as nothing to do, then the value's kind is
 * checked, and a mismatch throws an Error naming the key. Integers go through ToInt, also inside
 * lists and maps, so they meet the same 32-bit rule.
 */
#include "wire/RecordJson.h"

#include "wire/ValueRead.h"

namespace RecordJson {

namespace {

[[noreturn]] void Fail(std::string_view key, std::string_view expected) {
  throw Error("'" + std::string(key) + "' must be " + std::string(expected));
}

}  // namespace

const nlohmann::json& Object(const nlohmann::json& j, std::string_view what) {
  if (!j.is_object()) throw Error(std::string(what) + " must be a JSON object");
  return j;
}

const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

int32_t ToInt(const nlohmann::json& value, std::string_view key) {
  if (const auto number = ValueRead::WholeInt32(value)) return *number;
  Fail(key, "a 32-bit integer");
}

void Read(const nlohmann::json& object, std::string_view key, int32_t& field) {
  // An absent key leaves the field as it was, so the caller must pass a record that already holds
  // its empty values.
  if (const auto* value = Find(object, key)) field = ToInt(*value, key);
}

void Read(const nlohmann::json& object, std::string_view key, bool& field) {
  const auto* value = Find(object, key);
  if (!value) return;
  if (!value->is_boolean()) Fail(key, "true or false");
  field = value->get<bool>();
}

void Read(const nlohmann::json& object, std::string_view key, std::string& field) {
  const auto* value = Find(object, key);
  if (!value) return;
  if (!value->is_string()) Fail(key, "a text");
  field = value->get<std::string>();
}

void Read(const nlohmann::json& object, std::string_view key, std::vector<int32_t>& field) {
  const auto* value = Find(object, key);
  if (!value) return;
  if (!value->is_array()) Fail(key, "a list of integers");
  // Cleared only once the value is known to be a list, so a wrong kind leaves the old contents; a
  // bad item throws later, with the items before it already stored.
  field.clear();
  for (const auto& item : *value) field.push_back(ToInt(item, key));
}

void Read(const nlohmann::json& object, std::string_view key, std::map<int32_t, int32_t>& field) {
  const auto* value = Find(object, key);
  if (!value) return;
  if (!value->is_object()) Fail(key, "an object with integer keys");
  field.clear();
  for (auto it = value->begin(); it != value->end(); ++it) {
    // JSON keys are text, so each must parse as a 32-bit integer: {"1": 3} stores 3 under 1, while
    // {"x": 3} throws.
    const auto id = ValueRead::ParseInt32(it.key());
    if (!id) Fail(key, "an object with integer keys");
    field[*id] = ToInt(it.value(), key);
  }
}

nlohmann::ordered_json IntMap(const std::map<int32_t, int32_t>& map) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  // The map is walked in number order and ordered_json keeps insertion order, so 2 is written
  // before 10, which sorting by text would reverse.
  for (const auto& [id, count] : map) object[std::to_string(id)] = count;
  return object;
}

}  // namespace RecordJson
