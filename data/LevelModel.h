#pragma once

#include "data/ModelTable.h"

#include <cstdint>

/// One experience level.
struct LevelModel {
  int32_t level = 0;  ///< from 1
  /// Experience needed to go from this level to the next.
  int32_t exp = 0;

  LevelModel() = default;
  LevelModel(int32_t _level, int32_t _exp) : level(_level), exp(_exp) {}

  static void ReadRow(const TableRow& row, LevelModel& model) {
    row.Read("level", model.level);
    row.Read("exp", model.exp);
  }
};
