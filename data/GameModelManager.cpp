/*
 * Gives the game read access to its configuration tables. The static accessors go through the
 * singleton's ModelTable members, so whichever call touches a table first also loads it and can
 * throw at that point. Look-ups are linear scans in file order. The task-system overrides forward
 * to the static functions, so both routes hand out the same row objects.
 */
#include "data/GameModelManager.h"

const std::vector<std::shared_ptr<AudioDataModel>>& GameModelManager::AudioDataModels() {
  return GetInstance()->audioDataModels_.Rows();
}
const std::vector<std::shared_ptr<CueModel>>& GameModelManager::CueModels() {
  return GetInstance()->cueModels_.Rows();
}
const std::vector<std::shared_ptr<ProductBaseModel>>& GameModelManager::ProductModels() {
  return GetInstance()->productModels_.Rows();
}
const std::vector<std::shared_ptr<GamePropModel>>& GameModelManager::PropModels() {
  return GetInstance()->propModels_.Rows();
}
const std::vector<std::shared_ptr<TaskConfigModel>>& GameModelManager::TaskModels() {
  return GetInstance()->taskModels_.Rows();
}
const std::vector<std::shared_ptr<LevelModel>>& GameModelManager::LevelModels() {
  return GetInstance()->levelModels_.Rows();
}
const std::vector<std::shared_ptr<EightBallCardModel>>& GameModelManager::CardsModels() {
  return GetInstance()->cardsModels_.Rows();
}

std::shared_ptr<CueModel> GameModelManager::GetCueByID(int32_t id) {
  return GetInstance()->cueModels_.FindFirst(&CueModel::id, id);
}
std::shared_ptr<GamePropModel> GameModelManager::GetPropByID(int32_t id) {
  return GetInstance()->propModels_.FindFirst(&GamePropModel::id, id);
}
std::shared_ptr<TaskConfigModel> GameModelManager::GetTaskConfigByID(int32_t id) {
  return GetInstance()->taskModels_.FindFirst(&TaskConfigModel::id, id);
}

// Matches on the row's level value, not on its position. A row with exp 0 gives 0, while a level
// without a row gives nullopt, so the two stay distinguishable.
std::optional<int32_t> GameModelManager::GetExpByLevel(int32_t level) {
  const auto row = GetInstance()->levelModels_.FindFirst(&LevelModel::level, level);
  if (!row) return std::nullopt;
  return row->exp;
}

std::shared_ptr<CueModel> GameModelManager::GetFirstCue() {
  const auto& rows = CueModels();
  return rows.empty() ? nullptr : rows.front();
}

// Takes the last row as the file has it without comparing levels, so the table must be in
// ascending level order.
std::shared_ptr<LevelModel> GameModelManager::GetTopLevel() {
  const auto& rows = LevelModels();
  return rows.empty() ? nullptr : rows.back();
}

const std::vector<std::shared_ptr<TaskConfigModel>>& GameModelManager::ReadAllTaskTable() {
  return TaskModels();
}
std::shared_ptr<TaskConfigModel> GameModelManager::GetTaskByID(int32_t id) {
  return GetTaskConfigByID(id);
}
