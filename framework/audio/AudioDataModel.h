#pragma once

#include <cstdint>
#include <string>

namespace Vorel::Audio {

/// How a sound is heard (low bits) and what it is (high bits); a row combines one of each.
enum class ESoundType : int32_t {
  UI = 1,
  _2D = 1,
  _3D = 2,
  BG = 16,
  SoundEffect = 32,
  _effect = 48,  ///< BG | SoundEffect
};

}  // namespace Vorel::Audio

/// One row of the sound table.
struct AudioDataModel {
  int32_t Id = 0;
  std::string Name;  ///< clip name
  std::string Path;  ///< folder of the clip
  Vorel::Audio::ESoundType SoundType = Vorel::Audio::ESoundType::UI;
  bool Loop = false;

  /// The clip's resource path: Path and Name joined with "/".
  std::string ClipPath() const {
    if (Path.empty()) return Name;
    return Path.back() == '/' ? Path + Name : Path + "/" + Name;
  }

  /// Reads one row of a configuration table (the table reader's row type, kept generic so that
  /// the framework does not depend on the game's table code).
  template <class TableRow>
  static void ReadRow(const TableRow& row, AudioDataModel& model) {
    row.Read("Id", model.Id);
    row.Read("Name", model.Name);
    row.Read("Path", model.Path);
    row.ReadEnum("SoundType", model.SoundType,
                 {{"UI", 1}, {"_2D", 1}, {"_3D", 2}, {"BG", 16}, {"SoundEffect", 32}, {"_effect", 48}}, true);
    row.Read("Loop", model.Loop);
  }
};
