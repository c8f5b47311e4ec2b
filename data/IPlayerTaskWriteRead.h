#pragma once

#include "data/PlayerTaskDataModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vorel::TaskSystem {

/// The player's task records as the task system keeps them.
class IPlayerTaskWriteRead {
 public:
  virtual ~IPlayerTaskWriteRead() = default;
  /// The live list, changed in place by the task system; made empty (and saved) when absent.
  virtual std::vector<std::shared_ptr<PlayerTaskDataModel>>& GetPlayerTask() = 0;
  /// Persists the records (with the whole player record).
  virtual void SavePlayerTask() = 0;
  /// Pays `count` of prop `propId` for a collected task; false when the store refuses it.
  virtual bool GiveTaskReward(int32_t propId, int32_t count) = 0;
};

}  // namespace Vorel::TaskSystem
