#pragma once

#include "data/PlayerTaskDataModel.h"
#include "match/PlayerMessage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The stored player record: one live object that its users change in place and then save
/// through GameDataManager. Fields start at their types' empty values, which is what a stored
/// text without the key reads as; first-run values come from CreateOriginalModel().
struct PlayerDataModel {
  /// The picture shipped as every new player's avatar: a resource path, which the picture
  /// loader reads from the game's own resources (so the stored record names no local folder,
  /// and every client that receives it shows the same picture).
  static constexpr const char* DEFAULT_TITLE_PHOTO = "Images/DefaultAvatar";
  /// The game's settings resource, holding "defaultAvatar".
  static constexpr const char* SETTINGS_PATH = "Settings";

  /// The default avatar address, a setting: "defaultAvatar" of the settings resource (any
  /// address the picture loader takes), DEFAULT_TITLE_PHOTO when that is missing.
  static std::string DefaultTitlePhoto();
  /// Replaces the default avatar address for this run; an empty text goes back to the setting.
  static void SetDefaultTitlePhoto(std::string url);

  int32_t id = 0;  ///< given by the server at login; -1 while not logged in
  std::string titlePhoto;
  int32_t level = 0;
  int32_t exp = 0;  ///< gathered inside the current level
  int32_t totalExp = 0;
  std::string name;
  std::vector<int32_t> rooms;  ///< rooms played, in order of first play
  std::vector<int32_t> cues;   ///< cues owned
  int32_t currentCue = 0;
  std::map<int32_t, int32_t> props;  ///< prop id -> number held
  /// Task progress; absent (null) until the task system first asks for it.
  std::optional<std::vector<std::shared_ptr<Vorel::TaskSystem::PlayerTaskDataModel>>> tasks;
  int32_t totalMatchCount = 0;
  int32_t winMatchCount = 0;
  int32_t pocketBallCount = 0;
  int32_t continuousPocketBallCount = 0;
  int32_t minUseTime = 0;  ///< -1: none yet
  int32_t coin = 0;
  int32_t cash = 0;

  /// The first-run record: id -1, level 1, 500 coins, props {1:1, 2:1, 3:1, 4:0, 5:0, 6:0},
  /// the first cue of the cue table owned and in use, a name "Ardo" + 8 hex digits.
  static std::shared_ptr<PlayerDataModel> CreateOriginalModel();
  /// Who the views show for the computer and for a room nobody has beaten yet: "Ardo Penn",
  /// level 6, the default portrait. A new record on each call.
  static std::shared_ptr<PlayerDataModel> CreateDefaultOpponent();

  /// The player as a match participant (Human). Made once per record and then the same object
  /// every time, so later changes to the record do not reach it.
  std::shared_ptr<PlayerMessage> ToPlayerMessage();

  /// The stored form: every field but the cached message, in field order; `tasks` null when
  /// absent.
  nlohmann::ordered_json ToJson() const;
  /// Throws RecordJson::Error when `j` is not a player record.
  static std::shared_ptr<PlayerDataModel> FromJson(const nlohmann::json& j);

  /// Brings stored values that no play can make back within range (coins or cash below 0, a
  /// level below 1, negative counts or props); returns one text per field changed ("coin -5 ->
  /// 0"), empty when all were in range.
  std::vector<std::string> ClampToRange();
  /// Takes every stored field of `other`, keeping this record's cached message: for undoing
  /// changes that could not be saved.
  void Assign(const PlayerDataModel& other);

 private:
  std::shared_ptr<PlayerMessage> _msa;
};
