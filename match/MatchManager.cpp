#include "match/MatchManager.h"

#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "framework/bind/Binder.h"

#include <stdexcept>
#include <string>

using Vorel::Bind::Binder;
using Vorel::Bind::Reflection;

MatchManager::MatchManager() {
  Reflection::Register<MatchManager>().Inject("BallController", &MatchManager::BallController);
  Binder::InjectObj(this);
}

std::vector<int32_t> MatchManager::PlayerIDs() const {
  std::vector<int32_t> ids(_playerMessages.size(), 0);
  if (ids.empty()) return ids;
  const int32_t localID = GameDataManager::GetPlayerID();
  ids[0] = localID;
  size_t next = 1;
  for (const auto& message : _playerMessages) {
    if (next >= ids.size()) break;
    if (message->id != localID) ids[next++] = message->id;
  }
  return ids;
}

std::shared_ptr<PlayerMessage> MatchManager::GetPlayerMessageByID(int32_t id) const {
  for (const auto& message : _playerMessages) {
    if (message->id == id) return message;
  }
  return nullptr;
}

int32_t MatchManager::GetPlayer() const {
  const auto local = GetPlayerMessageByID(GameDataManager::GetPlayerID());
  return local ? local->id : 0;
}

int32_t MatchManager::NextPlayer(int32_t id) const {
  for (size_t i = 0; i < _playerMessages.size(); ++i) {
    if (_playerMessages[i]->id == id) return _playerMessages[(i + 1) % _playerMessages.size()]->id;
  }
  return 0;
}

void MatchManager::SetPlayersVersusComputer() {
  SetPlayers(GameDataManager::GetPlayerMessage(), CreateAiPlayerMessage());
}

void MatchManager::SetPlayers(std::shared_ptr<PlayerMessage> local, std::shared_ptr<PlayerMessage> other) {
  if (!local || !other) throw std::invalid_argument("MatchManager::SetPlayers: a participant is missing");
  const int32_t localID = GameDataManager::GetPlayerID();
  if (local->id != localID) {
    throw std::invalid_argument("MatchManager::SetPlayers: the first participant has id " + std::to_string(local->id) +
                                ", but the local player's id is " + std::to_string(localID));
  }
  if (other->id == localID) {
    throw std::invalid_argument("MatchManager::SetPlayers: both participants have id " + std::to_string(localID));
  }
  _playerMessages = {std::move(local), std::move(other)};
}

std::shared_ptr<PlayerMessage> MatchManager::CreateAiPlayerMessage() {
  auto message = std::make_shared<PlayerMessage>();
  message->id = 0;
  message->name = "aiPlayer";
  message->playerType = PlayerType::Ai;
  const auto firstCue = GameModelManager::GetFirstCue();
  if (!firstCue)
    throw std::runtime_error("the cue table " + std::string(GameModelManager::CUE_MODEL_PATH) + " has no rows");
  message->cue = firstCue->id;
  return message;
}
