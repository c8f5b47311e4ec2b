#pragma once

#include "server/IServerOperation.h"

#include <memory>

/// The hall's "Rank": with the online server, the ranking screen with the top players and the
/// player's own place (GetRankUserList with the player's id and ranking type 1, balls potted,
/// sent behind the waiting overlay); with the offline server the same screen saying that
/// rankings need a server.
namespace RankingNotice {

inline constexpr int32_t BALLS_POTTED = 1;

void Show(const std::shared_ptr<IServerOperation>& server);

}  // namespace RankingNotice
