#pragma once

#include "data/ModelTable.h"

#include <cstdint>
#include <string>

/// One row of the cue table.
struct CueModel {
  int32_t id = 0;
  /// The cue object template the game controller creates for a player using this cue.
  std::string resPath;
  int32_t maxPower = 0;

  static void ReadRow(const TableRow& row, CueModel& model) {
    row.Read("id", model.id);
    row.Read("resPath", model.resPath);
    row.Read("maxPower", model.maxPower);
  }
};
