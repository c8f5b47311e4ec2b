#include "data/GameDataManager.h"

#include "data/GameModelManager.h"
#include "engine/core/Log.h"
#include "framework/bind/Binder.h"
#include "framework/util/Strings.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <stdexcept>

using Vorel::Bind::Binder;

namespace {

/// Adds `count` to a held amount, capped at the largest amount a record holds; refuses (and
/// leaves it) when the amount would drop below 0.
bool AddToHeld(int32_t& held, int32_t count) {
  // Summed in 64 bits so the addition cannot overflow: 2147483647 + 1 is capped at 2147483647,
  // while 50 - 80 gives -30 and is refused, keeping the 50.
  const int64_t total = static_cast<int64_t>(held) + count;
  if (total < 0) return false;
  held = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
  return true;
}

}  // namespace

bool GameDataManager::HasOperator() {
  auto* self = GetInstance();
  if (!self->_operator) self->_operator = Binder::GetInstance<IGameDataOperator>();
  return self->_operator != nullptr;
}

IGameDataOperator& GameDataManager::Operator() {
  if (!HasOperator()) {
    throw std::logic_error("GameDataManager: IGameDataOperator is not bound (the start-up binds PrefsWrapper)");
  }
  return *GetInstance()->_operator;
}

SettingDataModel& GameDataManager::Settings() {
  return *Operator().SettingData();
}

std::shared_ptr<PlayerDataModel> GameDataManager::GetPlayerData() {
  return Operator().PlayerData();
}
void GameDataManager::SavePlayerData() {
  Operator().SavePlayerData();
}
std::shared_ptr<PlayerMessage> GameDataManager::GetPlayerMessage() {
  const auto record = GetPlayerData();
  auto message = record->ToPlayerMessage();
  // The message is made once, perhaps before the login gave the record its id (a fresh or a
  // reset record shows the hall first); the participant is whoever is logged in now.
  message->id = record->id;
  return message;
}

int32_t GameDataManager::GetPlayerID() {
  return GetPlayerData()->id;
}
std::string GameDataManager::GetName() {
  return GetPlayerData()->name;
}
int32_t GameDataManager::GetLevel() {
  return GetPlayerData()->level;
}
int32_t GameDataManager::GetExp() {
  return GetPlayerData()->exp;
}
int32_t GameDataManager::GetAllExp() {
  const int32_t level = GetPlayerData()->level;
  // A level without a row of its own falls back to the top row's need, or to 0 when there is no
  // top row.
  if (const auto need = GameModelManager::GetExpByLevel(level)) return *need;
  const auto top = GameModelManager::GetTopLevel();
  return top ? top->exp : 0;
}

// Spends the amount level by level and returns how many levels were gained. With 80 of 100 held at
// level 1 and 50 added, 20 fill the level and the other 30 become the experience at level 2, so
// the result is 1 if level 2 needs more than 30.
int32_t GameDataManager::AddExp(int32_t _expValue) {
  auto record = GetPlayerData();
  if (_expValue < 0) {
    Engine::Log().warn("AddExp: ignored a negative amount {}", _expValue);
    return 0;
  }
  int32_t gained = 0;
  int64_t value = _expValue;
  // Each pass moves up one row of the table, so the walk ends at the table's last row at the
  // latest; beyond the rows the experience just gathers.
  while (true) {
    const auto need = GameModelManager::GetExpByLevel(record->level);
    // The next level must have a row too, so the last row's need is never spent. The limit test
    // comes first because level + 1 would overflow there.
    if (!need || record->level == std::numeric_limits<int32_t>::max() ||
        !GameModelManager::GetExpByLevel(record->level + 1)) {
      break;
    }
    const int64_t missing = static_cast<int64_t>(*need) - record->exp;
    if (value < missing) break;
    value -= missing;  // experience held beyond the need carries over too
    record->level += 1;
    record->exp = 0;
    ++gained;
  }
  record->exp = static_cast<int32_t>(
      std::min<int64_t>(record->exp + value, std::numeric_limits<int32_t>::max()));
  SavePlayerData();
  return gained;
}

int32_t GameDataManager::GetPlayerCoin() {
  return GetPlayerData()->coin;
}
int32_t GameDataManager::GetPlayerCash() {
  return GetPlayerData()->cash;
}

bool GameDataManager::ChangePlayerCoin(int32_t count) {
  if (!AddToHeld(GetPlayerData()->coin, count)) {
    Engine::Log().error("金币不足");
    return false;
  }
  SavePlayerData();
  return true;
}

bool GameDataManager::ChangePlayerCash(int32_t count) {
  if (!AddToHeld(GetPlayerData()->cash, count)) {
    Engine::Log().error("现金不足");
    return false;
  }
  SavePlayerData();
  return true;
}

bool GameDataManager::PlayerDataContainsProp(int32_t id) {
  const auto& props = GetPlayerData()->props;
  const auto it = props.find(id);
  // An entry whose count has dropped to 0 is treated as not owned.
  return it != props.end() && it->second > 0;
}

bool GameDataManager::ChangePlayerProp(int32_t id, int32_t count) {
  // A missing prop starts at 0, also when refused.
  if (!AddToHeld(GetPlayerData()->props[id], count)) return false;
  SavePlayerData();
  return true;
}

const std::vector<int32_t>& GameDataManager::GetHasCues() {
  // The reference points into the record, so it must not outlive it.
  return GetPlayerData()->cues;
}
int32_t GameDataManager::GetTotalMatchCount() {
  return GetPlayerData()->totalMatchCount;
}
int32_t GameDataManager::GetWinMatchCount() {
  return GetPlayerData()->winMatchCount;
}
int32_t GameDataManager::GetPocketBallCount() {
  return GetPlayerData()->pocketBallCount;
}
int32_t GameDataManager::GetUseMinTimeForSingleGame() {
  return GetPlayerData()->minUseTime;
}

bool GameDataManager::GetMusicValue() {
  return Settings().isMusic;
}
bool GameDataManager::GetSoundValue() {
  return Settings().isSound;
}
bool GameDataManager::GetVibrateValue() {
  return Settings().openVibrate;
}
bool GameDataManager::GetSensitityValue() {
  return Settings().curRange;
}

void GameDataManager::SetMusicValue(bool value) {
  Settings().isMusic = value;
  Operator().SaveSettingData();
}
void GameDataManager::SetSoundValue(bool value) {
  Settings().isSound = value;
  Operator().SaveSettingData();
}
void GameDataManager::SetVibrateValue(bool value) {
  Settings().openVibrate = value;
  Operator().SaveSettingData();
}
void GameDataManager::SetSensitityValue(bool value) {
  Settings().curRange = value;
  Operator().SaveSettingData();
}

std::string GameDataManager::GetLanguage() { return Settings().language; }

bool GameDataManager::SetLanguage(const std::string& language) {
  const auto& known = Vorel::Strings::Languages();
  if (!language.empty() && std::find(known.begin(), known.end(), language) == known.end()) {
    Engine::Log().error("settings: no table for language '{}'; the language stays", language);
    return false;
  }
  Settings().language = language;
  Operator().SaveSettingData();
  // A choice made now wins over the command line; "follow" goes back to it, then to LANG.
  const char* locale = std::getenv("LANG");
  Vorel::Strings::SetLanguage(
      Vorel::Strings::Choose(language.empty() ? Vorel::Strings::Requested() : language, "", locale ? locale : ""));
  Vorel::Strings::Relocalize();
  return true;
}

void GameDataManager::ApplyLanguage() {
  const char* locale = std::getenv("LANG");
  const std::string chosen = Vorel::Strings::Choose(Vorel::Strings::Requested(), Settings().language, locale ? locale : "");
  if (chosen == Vorel::Strings::Language()) return;
  Vorel::Strings::SetLanguage(chosen);
  Vorel::Strings::Relocalize();
}

std::vector<std::shared_ptr<Vorel::TaskSystem::PlayerTaskDataModel>>& GameDataManager::GetPlayerTask() {
  auto record = GetPlayerData();
  // A record without a task list gets an empty one, saved at once, so callers have a list to fill.
  // Changes made through the returned reference are stored only by a later save, such as
  // SavePlayerTask.
  if (!record->tasks) {
    record->tasks.emplace();
    SavePlayerData();
  }
  return *record->tasks;
}

void GameDataManager::SavePlayerTask() {
  SavePlayerData();
}

bool GameDataManager::GiveTaskReward(int32_t propId, int32_t count) {
  // A reward naming a prop the game does not have would put a stock of nothing in the record.
  std::shared_ptr<GamePropModel> prop;
  try {
    prop = GameModelManager::GetPropByID(propId);
  } catch (const std::exception& e) {
    Engine::Log().error("task reward: the prop table cannot be read: {}", e.what());
  }
  if (!prop) {
    Engine::Log().warn("task reward: prop {} is not in the prop table; nothing is given", propId);
    return false;
  }
  return ChangePlayerProp(propId, count);
}
