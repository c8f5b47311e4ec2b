#include "data/GameModelManager.h"

const std::vector<std::shared_ptr<CueModel>>& GameModelManager::CueModels() {
  return GetInstance()->cueModels_.Rows();
}

std::shared_ptr<CueModel> GameModelManager::GetCueByID(int32_t id) {
  return GetInstance()->cueModels_.FindFirst(&CueModel::id, id);
}

std::shared_ptr<CueModel> GameModelManager::GetFirstCue() {
  const auto& rows = CueModels();
  return rows.empty() ? nullptr : rows.front();
}
