#pragma once

#include "data/EightBallCardModel.h"
#include "data/PlayerMessage.h"
#include "framework/singleton/ClassSingleton.h"
#include "pool/IBallController.h"
#include "pool/SingleGameDataModel.h"
#include "server/IServerOperation.h"
#include "server/PendingVisitModel.h"
#include "wire/RoomBallModel.h"
#include "wire/RoomModel.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <functional>
#include <memory>
#include <vector>

namespace Reg {
struct AppEvent;
}

/// Runs a game from outside the table: who the two participants are and, in a room visit, the
/// room and its rack. One instance for the run; each new game overwrites the participants.
///
/// A room visit: Init(room) builds the participants from the room record, fetches the stored
/// rack and starts the room-visit controller once both are in; at game over the rack and the
/// score go back into the room and the rack is stored; ExitGame uploads the room.
///
/// A game without a room (the shot simulator, self-play, tests) sets the participants directly
/// with SetPlayersVersusComputer or SetPlayers before the game controller starts; its game over
/// only keeps the score sheet.
class MatchManager : public ClassSingleton<MatchManager> {
 public:
  /// Fills the injected services from the service binder and listens to GAME_OVER for the run.
  MatchManager();

  /// The server (injected).
  std::shared_ptr<IServerOperation> ServerOperation;
  /// The ball rules (injected).
  std::shared_ptr<BallPoolCore::Pool::IBallController> BallController;

  /// True once the visit has been left (Dispos); makes ExitGame do nothing. Init clears it.
  bool dispose = false;
  /// The entry card chosen for the next game (set by the card list, read by the entry and
  /// result views).
  std::shared_ptr<EightBallCardModel> _EightBallCardModel;
  /// The quick match's stake: the entry card's NeedCoin, 0 without a card.
  int32_t CardStake() const;
  /// The score sheet of the last finished game.
  std::shared_ptr<SingleGameDataModel> _SingleGameData;
  /// The room of the current visit; null outside a visit.
  std::shared_ptr<RoomModel> room;
  /// The rack of this room as fetched (null when it had none), rewritten at game over.
  std::shared_ptr<RoomBallModels> roomBallModels;
  /// True once this room's rack has been fetched.
  bool roomBallInit = false;

  /// Starts a visit of `room`: the local player against the room's last visitor (or the
  /// computer in a room nobody has played). The game starts when the last visitor's record and
  /// the rack have both arrived. Refused with a log line, changing nothing, while the local
  /// player has not logged in (id -1) or without a room.
  void Init(std::shared_ptr<RoomModel> room);
  /// Leaves the visit: uploads the room, then Dispos and `callBack` (may be empty) once the
  /// server has stored it, or after EXIT_TIME_OUT_SECONDS without an answer. Does nothing after
  /// Dispos.
  void ExitGame(std::function<void()> callBack = {});
  /// Every way back to the hall from a game (the pause menu's exit, the result's continue, the
  /// E key): ExitGame, then the "Hall" scene. With nothing left to leave (a game without a
  /// room, or a visit already left) the hall opens at once.
  void ExitToHall();
  /// Seconds a leave waits for the upload's answer (the web API's request time-out).
  static constexpr double EXIT_TIME_OUT_SECONDS = 15.0;
  /// Forgets the participants and the room; ExitGame does nothing from now on.
  void Dispos();
  /// The GAME_OVER handler: keeps the score sheet and, in a visit, ends it as one step: the
  /// payment (shown by the result view), the rack and the room record are written in one
  /// preferences transaction as a pending visit (PendingVisitModel), which the server operation
  /// then stores (EndVisit). Once per visit. A write that fails ends nothing: the player record is
  /// as before, a pop-up names the file and the cause, and its OK leaves for the hall.
  void OnGameOver(const Reg::AppEvent& evt);
  /// The visit ended last (written and sent); null before the first.
  const std::shared_ptr<PendingVisitModel>& LastVisit() const { return lastVisit_; }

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
  /// Ends any visit that was not left.
  void SetPlayersVersusComputer();
  /// A game without a room between two given participants. `local` must carry the local
  /// player's id (GameDataManager::GetPlayerID()) and the ids must differ; throws
  /// std::invalid_argument otherwise, since the table could not tell the players apart.
  void SetPlayers(std::shared_ptr<PlayerMessage> local, std::shared_ptr<PlayerMessage> other);

  /// A quick match (the "Game" scene loaded without a room): the local player against the
  /// computer on a fresh rack under the base rules, the local player breaking; the computer
  /// plays at the level of the entry card (_EightBallCardModel's AILevel). At its game over
  /// the "Settlement" scene follows with the score sheet. Refused with a log line, and
  /// no game, when the participants cannot be made (the local player's record).
  bool StartCardGame();
  /// True from StartCardGame until that game is over.
  bool CardGameRunning() const { return cardGame_; }
  /// Seconds the final rack of a quick match stays in view before the result.
  static constexpr float SETTLEMENT_DELAY = 1.5f;

  /// The computer opponent's participant: id 0, "aiPlayer", Ai, the first cue of the cue table.
  static std::shared_ptr<PlayerMessage> CreateAiPlayerMessage();

  /// How long the table stays in view after the visit's last shot, its explanation on the foul
  /// tip, before the result opens (game time: a pause holds it too).
  static constexpr float RESULT_DELAY_SECONDS = 1.2f;
  /// True from the visit's end until its result opens.
  bool ResultPending() const { return pendingEnd_ != nullptr; }
  /// True while the visit's leaving upload waits for the server's answer.
  bool Exiting() const { return exiting_; }

 private:
  /// How long a visit waits for the server at its start and at its upload.
  static constexpr double SERVER_TIME_OUT_SECONDS = 15.0;

  void TryToStart();
  /// The start's answers did not come: the room goes back, the player to the hall with a notice.
  void GiveUpStart();
  static void NoAnswerNotice();
  /// The result view at game over: the two participants, the local player's pocketed balls and
  /// the room's best count before this game.
  void ShowVisitResult(int32_t localGoalBallCount, int32_t mvpBallCountBefore, std::string endReason);
  /// Whether `visit` (a value of visit_ taken when a request was sent) is still the current
  /// visit: an answer for an earlier visit must not start or change this one.
  bool IsCurrentVisit(uint64_t visit) const { return visit == visit_ && room; }

  std::vector<std::shared_ptr<PlayerMessage>> _playerMessages;
  uint64_t visit_ = 0;
  /// An UpRoom of this visit is on its way; the callbacks of every ExitGame wait for its answer.
  bool exiting_ = false;
  bool started_ = false;  ///< the current visit's table has started
  bool cardGame_ = false;
  /// From the visit's last shot until its result opens: writes the end of the visit and opens
  /// the result (run by the delay, or at once by a leave in between).
  std::function<void()> pendingEnd_;
  std::vector<std::function<void()>> exitCallBacks_;
  /// The visit (a value of visit_) whose game over was handled: one end per visit.
  uint64_t endedVisit_ = 0;
  /// The stored rack of this visit failed its check at the table and was not laid out.
  bool rackSetAside_ = false;
  std::shared_ptr<PendingVisitModel> lastVisit_;

  /// Lays out the fetched rack when it passes the table's check; a rack that fails or is
  /// missing makes the visit start from a fresh rack with a break.
  void TakeRack(std::shared_ptr<RoomBallModels> rack);
  /// Steps 3 to 11 of the game over, written as one pending visit and delivered.
  void EndVisit(const SingleGameDataModel* sheet);
  /// The end of the visit as one step: the result view's payment and the pending visit in one
  /// transaction, then its delivery.
  void WriteVisitEnd(const std::shared_ptr<PendingVisitModel>& visit, const std::shared_ptr<RoomBallModels>& rack,
                     int32_t goalBallCount, int32_t mvpBefore, const std::string& reason);
  /// The end of the visit could not be written: nothing of it stays, the player is told.
  void EndVisitFailed(const std::filesystem::path& file, const std::string& cause,
                      const nlohmann::ordered_json& playerBefore);
  /// After a failure told to the player: the room goes back, the hall comes at once.
  std::function<void()> LeaveForTheHall(uint64_t visit);
};
