#pragma once

#include "data/PlayerTaskDataModel.h"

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
};

}  // namespace Vorel::TaskSystem
