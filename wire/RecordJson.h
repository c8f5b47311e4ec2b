#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/// Strict reading of the stored records (player, settings, task progress): a key that is
/// absent or null leaves the field at its type's empty value; a value of the wrong kind throws
/// RecordJson::Error, so the caller can treat the whole text as unreadable.
namespace RecordJson {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The object under `j`; throws Error when `j` is not an object.
const nlohmann::json& Object(const nlohmann::json& j, std::string_view what);
/// The value under `key`, or null when absent or null.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);

int32_t ToInt(const nlohmann::json& value, std::string_view key);

void Read(const nlohmann::json& object, std::string_view key, int32_t& field);
void Read(const nlohmann::json& object, std::string_view key, bool& field);
void Read(const nlohmann::json& object, std::string_view key, std::string& field);
void Read(const nlohmann::json& object, std::string_view key, std::vector<int32_t>& field);
/// A map with integer keys written as text ({"1": 3}).
void Read(const nlohmann::json& object, std::string_view key, std::map<int32_t, int32_t>& field);

/// The JSON object form of an integer-keyed map: keys as decimal text.
nlohmann::ordered_json IntMap(const std::map<int32_t, int32_t>& map);

}  // namespace RecordJson
