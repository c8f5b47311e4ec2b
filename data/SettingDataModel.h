#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

/// The stored settings record. Fields start at their empty values (false): that is what a
/// stored text without the key reads as. First-run values come from Create(true).
struct SettingDataModel {
  bool isMusic = false;
  bool isSound = false;
  bool curRange = false;  ///< cue-sensitivity switch
  bool openVibrate = false;
  /// The language the player chose ("en", "zh"); empty follows the command line's `--lang`,
  /// else the LANG environment. Records stored before it existed read as empty.
  std::string language;

  /// Music, sound and vibration set to `value`, the sensitivity switch to its opposite.
  static std::shared_ptr<SettingDataModel> Create(bool value);

  /// The stored form: the keys in field order.
  nlohmann::ordered_json ToJson() const;
  /// Throws RecordJson::Error when `j` is not a settings object.
  static std::shared_ptr<SettingDataModel> FromJson(const nlohmann::json& j);
};
