/*
 * Turns the end of a visit into a line of text from the string table. VisitEndText picks the line
 * by reason, and where it names a shooter other than the local player it asks ParticipantName. For
 * fouls, FoulWords first joins the wording of each foul bit that is set.
 */
#include "match/VisitEndText.h"

#include "data/GameDataManager.h"
#include "data/PlayerDataModel.h"
#include "framework/util/Strings.h"
#include "match/MatchManager.h"
#include "pool/CoreBallPoolManager.h"

#include <utility>

using BallPoolCore::CoreBallPoolManager;
using BallPoolCore::VisitEnd;
using Vorel::Strings::Format;
using Vorel::Strings::Get;

// Only a human with a non-empty name goes by that name. An unknown id, a computer player and a
// nameless human all get the default opponent's name.
std::string ParticipantName(int id) {
  if (auto player = MatchManager::GetInstance()->GetPlayerMessageByID(id)) {
    if (player->playerType == PlayerType::Human && !player->name.empty()) return player->name;
  }
  return PlayerDataModel::CreateDefaultOpponent()->name;
}

namespace {

/// "the cue ball went in, no ball reached a cushion": the foul bits of a shot, in words.
std::string FoulWords(int32_t foul) {
  using Foul = CoreBallPoolManager::FoulType;
  static const std::pair<Foul, const char*> kWords[] = {
      {Foul::HitError, "visit.foul.hit_error"},
      {Foul::WhiteBallInPocket, "visit.foul.cue_ball"},
      {Foul::WallNotEnough, "visit.foul.no_cushion"},
  };
  // The table's order sets the order of the words, whatever the bits' values: HitError and
  // WallNotEnough together give the first text, the separator, then the third text. Bits that have
  // no row add nothing.
  std::string words;
  for (const auto& [bit, key] : kWords) {
    if (!HasFlag(static_cast<Foul>(foul), bit)) continue;
    if (!words.empty()) words += Get("visit.foul.separator");
    words += Get(key);
  }
  return words;
}

}  // namespace

std::string VisitEndText(const VisitEnd& end) {
  const bool local = end.shooterID == GameDataManager::GetPlayerID();
  switch (end.reason) {
    case VisitEnd::Reason::None:
      return "";
    case VisitEnd::Reason::Missed:
      return Get("visit.end.missed");
    case VisitEnd::Reason::Fouled: {
      const std::string words = FoulWords(end.foul);
      // A foul value with none of the listed bits has no words to fill the sentence, so it reads
      // as a plain miss.
      return words.empty() ? Get("visit.end.missed") : Format("visit.end.fouled", words);
    }
    case VisitEnd::Reason::BlackEarly:
      return local ? Get("visit.end.black_early") : Format("visit.end.black_early_by", ParticipantName(end.shooterID));
    case VisitEnd::Reason::RackCleared:
      return local ? Get("visit.end.cleared") : Format("visit.end.cleared_by", ParticipantName(end.shooterID));
    case VisitEnd::Reason::Left:
      return Get("visit.end.left");
  }
  return "";
}
