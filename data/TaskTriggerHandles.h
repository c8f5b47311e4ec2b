#pragma once

#include "data/BaseTaskTriggerHandle.h"

namespace Vorel::TaskSystem {
class TaskManager;
}

namespace Task {

using Vorel::TaskSystem::BaseTaskTriggerHandle;
using Vorel::TaskSystem::PlayerTaskDataModel;

/// Online (1): one more start of the application.
class TaskHandleForOnline : public BaseTaskTriggerHandle {
 public:
  bool HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& o) override;
};

/// PocketNum (2): adds the game's pocketed balls (a negative count adds nothing).
class TaskHandleForPocketNum : public BaseTaskTriggerHandle {
 public:
  bool HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& o) override;
};

/// GameNum (4): one more finished game.
class TaskHandleForGameNum : public BaseTaskTriggerHandle {
 public:
  bool HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& o) override;
};

/// ContinuousPocket (8): one more game whose pocketed balls reach the row's threshold (the
/// first number of its parameters for 8). A row without a threshold counts nothing.
class TaskHandleForContinuousPocket : public BaseTaskTriggerHandle {
 public:
  bool HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& o) override;
};

/// UseProp (16): one more prop use. A row that lists prop ids for 16 counts uses of those
/// props only; a row without a list counts every prop.
class TaskHandleForUseProp : public BaseTaskTriggerHandle {
 public:
  bool HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& o) override;
};

/// Mvp (32): one more game that beat the room's previous best.
class TaskHandleForMvp : public BaseTaskTriggerHandle {
 public:
  bool HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& o) override;
};

/// Registers one handler of each kind with `manager`, in bit order (1, 2, 4, 8, 16, 32).
void AddTaskTriggerHandles(Vorel::TaskSystem::TaskManager& manager);

}  // namespace Task
