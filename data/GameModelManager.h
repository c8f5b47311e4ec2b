#pragma once

#include "data/CueModel.h"
#include "data/ModelTable.h"
#include "framework/singleton/ClassSingleton.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

/// The game's read-only configuration tables ("Data/..." resources), each loaded on first
/// access and kept for the run. A missing or malformed table throws Engine::ResourceError
/// naming the file at that first access. Rows are shared: callers must not change them.
///
/// Each table is one ModelTable member with its path constant and a row record that reads
/// itself (ReadRow); look-ups by id return the first matching row in table order, or null.
class GameModelManager : public ClassSingleton<GameModelManager> {
 public:
  static constexpr std::string_view CUE_MODEL_PATH = "Data/CueModelData";

  static const std::vector<std::shared_ptr<CueModel>>& CueModels();
  static std::shared_ptr<CueModel> GetCueByID(int32_t id);
  /// The first row of the cue table: every new player's cue and the computer's; null when the
  /// table has no rows.
  static std::shared_ptr<CueModel> GetFirstCue();

 private:
  ModelTable<CueModel> cueModels_{std::string(CUE_MODEL_PATH)};
};
