#pragma once

#include "data/IGameDataOperator.h"
#include "data/IPlayerTaskWriteRead.h"
#include "data/PlayerDataModel.h"
#include "data/PlayerMessage.h"
#include "data/SettingDataModel.h"
#include "framework/singleton/ClassSingleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// The game-wide access to the player and settings records. Every change writes at once.
///
/// On first use it takes the IGameDataOperator bound under the default name and keeps it for
/// the run; the start-up makes that binding (PrefsWrapper::BindService() does the same for code
/// without the start-up). Using it with nothing bound throws std::logic_error.
///
/// The instance is the task system's store of the player's task records.
class GameDataManager : public ClassSingleton<GameDataManager>, public Vorel::TaskSystem::IPlayerTaskWriteRead {
 public:
  static std::shared_ptr<PlayerDataModel> GetPlayerData();
  static void SavePlayerData();
  /// The local player as a match participant; the same object for the whole run of a record,
  /// whose id is the record's id at the time of the call.
  static std::shared_ptr<PlayerMessage> GetPlayerMessage();

  static int32_t GetPlayerID();
  static std::string GetName();
  static int32_t GetLevel();
  static int32_t GetExp();
  /// The experience that completes the current level (the level table's row for it). At a
  /// level the table does not reach, the last row's; 0 with an empty table.
  static int32_t GetAllExp();
  /// Adds experience, raising the level each time the current level's need is met (the rest
  /// carries over, so one call can raise several levels); writes the record and returns the
  /// levels gained. The level table's last row is the top: there, and at any level without a
  /// row for it and the next, the experience is kept and the level stays. A negative amount
  /// changes nothing.
  static int32_t AddExp(int32_t _expValue);
  static int32_t GetPlayerCoin();
  static int32_t GetPlayerCash();
  /// Adds `count` (may be negative) unless the balance would drop below 0 ("金币不足").
  static bool ChangePlayerCoin(int32_t count);
  /// As ChangePlayerCoin, on cash ("现金不足").
  static bool ChangePlayerCash(int32_t count);
  /// True when the player holds at least one of prop `id`.
  static bool PlayerDataContainsProp(int32_t id);
  /// Adds `count` of prop `id` unless the stock would drop below 0.
  static bool ChangePlayerProp(int32_t id, int32_t count);
  static const std::vector<int32_t>& GetHasCues();
  static int32_t GetTotalMatchCount();
  static int32_t GetWinMatchCount();
  static int32_t GetPocketBallCount();
  static int32_t GetUseMinTimeForSingleGame();

  /// True once an IGameDataOperator is bound (kept from then on, as every read here keeps it).
  static bool HasOperator();
  static bool GetMusicValue();
  static bool GetSoundValue();
  static bool GetVibrateValue();
  /// The cue-sensitivity switch.
  static bool GetSensitityValue();
  static void SetMusicValue(bool value);
  static void SetSoundValue(bool value);
  static void SetVibrateValue(bool value);
  static void SetSensitityValue(bool value);

  /// The language chosen in the settings ("en", "zh"; empty: follow `--lang`, else LANG).
  static std::string GetLanguage();
  /// Stores the settings' choice of language (one of Vorel::Strings::Languages(), or empty to
  /// follow `--lang`/LANG) and switches the texts on screen to it at once. An unknown language
  /// is refused (logged, false) and nothing changes.
  static bool SetLanguage(const std::string& language);
  /// Puts the language of the run in force: `--lang`, else the stored choice, else LANG.
  static void ApplyLanguage();

  std::vector<std::shared_ptr<Vorel::TaskSystem::PlayerTaskDataModel>>& GetPlayerTask() override;
  void SavePlayerTask() override;
  /// A collected task's reward goes into the player's props (ChangePlayerProp); a prop the prop
  /// table does not have is refused with a log line.
  bool GiveTaskReward(int32_t propId, int32_t count) override;

 private:
  static IGameDataOperator& Operator();
  static SettingDataModel& Settings();

  std::shared_ptr<IGameDataOperator> _operator;
};
