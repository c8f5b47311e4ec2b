#pragma once

#include "server/IServerOperation.h"
#include "wire/RankUserDataModel.h"

#include <memory>
#include <string>

/// The hall's "Rank": with the online server, the top players and the player's own place
/// (GetRankUserList with the player's id and ranking type 1, balls potted) in a pop-up; with the
/// offline server a pop-up saying that rankings need a server.
namespace RankingNotice {

inline constexpr int32_t BALLS_POTTED = 1;
/// Lines of the top shown at most.
inline constexpr size_t TOP_LINES = 3;  // the pop-up card holds four lines

void Show(const std::shared_ptr<IServerOperation>& server);
/// The pop-up's text for an answer.
std::string Describe(const RankUserList& ranking, int32_t localId);

}  // namespace RankingNotice
