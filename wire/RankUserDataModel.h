#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

/// One entry of the ranking, as the server sends it.
struct RankUserDataModel {
  int32_t UserId = 0;
  std::string Name;
  std::string ProfileUrl;
  int32_t Score = 0;
  int32_t Ranking = 0;
};

/// Keys are matched to the field names regardless of letter case ("userId", "USERID", ...);
/// absent or null keys keep their empty values; a value of the wrong kind throws
/// RecordJson::Error.
void from_json(const nlohmann::json& j, RankUserDataModel& m);
/// Written with the server's keys: userId, name, profileUrl, score, ranking.
void to_json(nlohmann::ordered_json& j, const RankUserDataModel& m);

#include <memory>
#include <vector>

/// What GetRankUserList completes with: the asking player's own entry (none when the server
/// does not rank him) and the top of the ranking.
struct RankUserList {
  std::shared_ptr<RankUserDataModel> user;
  std::vector<std::shared_ptr<RankUserDataModel>> lists;
};
