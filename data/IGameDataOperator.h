#pragma once

#include "data/PlayerDataModel.h"
#include "data/SettingDataModel.h"

#include <memory>

/// Where the player and settings records are kept. GameDataManager reaches the storage only
/// through this; the start-up binds it to PrefsWrapper.
class IGameDataOperator {
 public:
  virtual ~IGameDataOperator() = default;
  /// The live player record, loaded or created on first access.
  virtual std::shared_ptr<PlayerDataModel> PlayerData() = 0;
  virtual void SavePlayerData() = 0;
  /// The live settings record, loaded or created on first access.
  virtual std::shared_ptr<SettingDataModel> SettingData() = 0;
  virtual void SaveSettingData() = 0;
  /// Deletes every key of the preferences, not only the two records'.
  virtual void DelAllKeys() = 0;
};
