/*
 * Converts a ranking entry between JSON and its struct. Reading looks up each field by a
 * case-blind scan of the object's keys and leaves integer checks to RecordJson, while writing uses
 * fixed keys in a fixed order.
 */
#include "wire/RankUserDataModel.h"

#include "wire/RecordJson.h"
#include "wire/ValueRead.h"

#include <string_view>

namespace {

/// The value under the key that names `field` in any letter case, or null when absent or null.
const nlohmann::json* FindIgnoringCase(const nlohmann::json& object, std::string_view field) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    // The first matching key decides, even when it is null: with "USERID": null and "userId": 5,
    // the sorted object yields the null first and the field keeps its default.
    if (ValueRead::SameNameIgnoringCase(it.key(), field)) return it->is_null() ? nullptr : &*it;
  }
  return nullptr;
}

void ReadInt(const nlohmann::json& object, std::string_view field, int32_t& value) {
  if (const auto* found = FindIgnoringCase(object, field)) value = RecordJson::ToInt(*found, field);
}

void ReadText(const nlohmann::json& object, std::string_view field, std::string& value) {
  const auto* found = FindIgnoringCase(object, field);
  if (!found) return;
  if (!found->is_string()) throw RecordJson::Error("'" + std::string(field) + "' must be a text");
  value = found->get<std::string>();
}

}  // namespace

void from_json(const nlohmann::json& j, RankUserDataModel& m) {
  const auto& object = RecordJson::Object(j, "a ranking entry");
  // Starts from an empty entry so that absent keys cannot keep values from an earlier read; a
  // throw further down leaves m partly filled.
  m = RankUserDataModel();
  ReadInt(object, "UserId", m.UserId);
  ReadText(object, "Name", m.Name);
  ReadText(object, "ProfileUrl", m.ProfileUrl);
  ReadInt(object, "Score", m.Score);
  ReadInt(object, "Ranking", m.Ranking);
}

void to_json(nlohmann::ordered_json& j, const RankUserDataModel& m) {
  j = nlohmann::ordered_json::object();
  j["userId"] = m.UserId;
  j["name"] = m.Name;
  j["profileUrl"] = m.ProfileUrl;
  j["score"] = m.Score;
  j["ranking"] = m.Ranking;
}
