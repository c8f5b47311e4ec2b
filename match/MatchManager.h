#pragma once

#include "framework/singleton/ClassSingleton.h"
#include "match/IBallController.h"
#include "match/PlayerMessage.h"

#include <cstdint>
#include <memory>
#include <vector>

/// Runs a game from outside the table: who the two participants are and, in a room visit, the
/// room and its rack. One instance for the run; each new game overwrites the participants.
///
/// Room visits fill the participants from the room record. A game without a room (the shot
/// simulator, self-play, tests) sets them directly with SetPlayersVersusComputer or SetPlayers
/// before the game controller starts.
class MatchManager : public ClassSingleton<MatchManager> {
 public:
  /// Fills the injected services from the service binder.
  MatchManager();

  /// The ball rules (injected).
  std::shared_ptr<BallPoolCore::Pool::IBallController> BallController;

  /// The local player's id first, then the ids of the other participants in list order,
  /// skipping any that carry the local id; one entry per participant, places left over 0.
  /// The game controller creates its players in this order and the first one breaks.
  std::vector<int32_t> PlayerIDs() const;
  /// The first participant with that id, or null.
  std::shared_ptr<PlayerMessage> GetPlayerMessageByID(int32_t id) const;
  /// The local player's id as found among the participants; 0 when he is not among them.
  int32_t GetPlayer() const;
  /// The id of the participant after the one with `id`, wrapping to the first; 0 when `id` is
  /// not a participant.
  int32_t NextPlayer(int32_t id) const;
  /// The participants; index 0 is the local player.
  const std::vector<std::shared_ptr<PlayerMessage>>& PlayerMessages() const { return _playerMessages; }

  /// A game without a room: the local player (his record's message) against the computer.
  void SetPlayersVersusComputer();
  /// A game without a room between two given participants. `local` must carry the local
  /// player's id (GameDataManager::GetPlayerID()) and the ids must differ; throws
  /// std::invalid_argument otherwise, since the table could not tell the players apart.
  void SetPlayers(std::shared_ptr<PlayerMessage> local, std::shared_ptr<PlayerMessage> other);

  /// The computer opponent's participant: id 0, "aiPlayer", Ai, the first cue of the cue table.
  static std::shared_ptr<PlayerMessage> CreateAiPlayerMessage();

 private:
  std::vector<std::shared_ptr<PlayerMessage>> _playerMessages;
};
