#pragma once

#include "data/AudioDataModel.h"
#include "data/CueModel.h"
#include "data/EightBallCardModel.h"
#include "data/GamePropModel.h"
#include "data/LevelModel.h"
#include "data/ModelTable.h"
#include "data/ProductBaseModel.h"
#include "data/TaskConfigModel.h"
#include "framework/singleton/ClassSingleton.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

/// The game's read-only configuration tables ("Data/..." resources), each loaded on first
/// access and kept for the run. A missing or malformed table throws Engine::ResourceError
/// naming the file at that first access. Rows are shared: callers must not change them.
///
/// Look-ups by id return the first matching row in table order, or null. The instance is the
/// task system's reader of the task table.
class GameModelManager : public ClassSingleton<GameModelManager>, public Vorel::TaskSystem::ITaskTableRead {
 public:
  static constexpr std::string_view AUDIO_DATA_MODEL_PATH = "Data/AudioDataModelData";
  static constexpr std::string_view CUE_MODEL_PATH = "Data/CueModelData";
  static constexpr std::string_view PRODUCT_MODEL_PATH = "Data/ProductModelData";
  static constexpr std::string_view GAME_PROP_MODEL_PATH = "Data/GamePropModelData";
  static constexpr std::string_view TASK_MODEL_PATH = "Data/TaskModelData";
  static constexpr std::string_view LEVEL_MODEL_PATH = "Data/LevelModelData";
  static constexpr std::string_view EIGHT_CARD_PARH = "Data/EightCardDataModelData";

  static const std::vector<std::shared_ptr<AudioDataModel>>& AudioDataModels();
  static const std::vector<std::shared_ptr<CueModel>>& CueModels();
  static const std::vector<std::shared_ptr<ProductBaseModel>>& ProductModels();
  static const std::vector<std::shared_ptr<GamePropModel>>& PropModels();
  static const std::vector<std::shared_ptr<TaskConfigModel>>& TaskModels();
  static const std::vector<std::shared_ptr<LevelModel>>& LevelModels();
  static const std::vector<std::shared_ptr<EightBallCardModel>>& CardsModels();

  static std::shared_ptr<CueModel> GetCueByID(int32_t id);
  static std::shared_ptr<GamePropModel> GetPropByID(int32_t id);
  static std::shared_ptr<TaskConfigModel> GetTaskConfigByID(int32_t id);
  /// The experience needed to leave `level`; nullopt when the level table has no such row.
  static std::optional<int32_t> GetExpByLevel(int32_t level);
  /// The first row of the cue table: every new player's cue and the computer's; null when the
  /// table has no rows.
  static std::shared_ptr<CueModel> GetFirstCue();
  /// The last row of the level table, the highest level a player reaches; null when empty.
  static std::shared_ptr<LevelModel> GetTopLevel();

  const std::vector<std::shared_ptr<TaskConfigModel>>& ReadAllTaskTable() override;
  std::shared_ptr<TaskConfigModel> GetTaskByID(int32_t id) override;

 private:
  ModelTable<AudioDataModel> audioDataModels_{std::string(AUDIO_DATA_MODEL_PATH)};
  ModelTable<CueModel> cueModels_{std::string(CUE_MODEL_PATH)};
  ModelTable<ProductBaseModel> productModels_{std::string(PRODUCT_MODEL_PATH)};
  ModelTable<GamePropModel> propModels_{std::string(GAME_PROP_MODEL_PATH)};
  ModelTable<TaskConfigModel> taskModels_{std::string(TASK_MODEL_PATH)};
  ModelTable<LevelModel> levelModels_{std::string(LEVEL_MODEL_PATH)};
  ModelTable<EightBallCardModel> cardsModels_{std::string(EIGHT_CARD_PARH)};
};
