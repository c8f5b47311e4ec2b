#pragma once

#include "data/IGameDataOperator.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {
class Preferences;
}

/// The records kept as JSON text in the current runtime's preferences.
///
/// A record is read on first access; with no stored text the first-run record is made and
/// written at once. A stored text without some key leaves that field at its empty value. A
/// stored text that is not a readable record does not stop the game: it is copied aside under
/// "<key>.corrupt-<unix time>" (with "-2", "-3", ... when that key is taken: an earlier copy is
/// never overwritten), the copy is logged with the preferences file and its key, and the
/// first-run record takes its place. This is deliberate: failing the first reader with the
/// parser's error would stop the game at every start, and the next save would overwrite the
/// text anyway; kept aside, nothing is lost and the player can still play.
///
/// The records belong to the preferences file they came from: when the current runtime uses
/// another file (another data directory), they are read afresh from that one.
class PrefsWrapper : public IGameDataOperator {
 public:
  static constexpr const char* PLAYER_DATA_KEY = "PLAYER_DATA_KEY";
  static constexpr const char* SETTING_DATA_KEY = "SETTING_DATA_KEY";

  /// Binds IGameDataOperator to one shared PrefsWrapper under the default name, as the
  /// start-up does; does nothing when something is bound already. For code that runs without
  /// the start-up (the shot simulator, tests).
  static void BindService();

  /// Copies `text`, the unreadable value of `key`, to a key of its own beside it
  /// ("<key>.corrupt-<unix time>", then "-2", "-3", ... so an earlier copy is never overwritten)
  /// and returns that key. Also for the other readers of these preferences (the offline server).
  /// A record as the store keeps it: compact JSON; a name with broken UTF-8 (typed at login) is
  /// stored with replacement characters rather than failing the save.
  template <class Json>
  static std::string StoredText(const Json& record) {
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  static std::string KeepAside(Engine::Preferences& store, const std::string& key, const std::string& text);

  std::shared_ptr<PlayerDataModel> PlayerData() override;
  void SavePlayerData() override;
  std::shared_ptr<SettingDataModel> SettingData() override;
  void SaveSettingData() override;
  void DelAllKeys() override;

 private:
  /// The current runtime's preferences; forgets records read from another file.
  Engine::Preferences& Store();
  /// The record stored under `key`, or null when there is no text or it is unreadable (then
  /// kept aside and logged).
  template <class Model>
  std::shared_ptr<Model> Load(Engine::Preferences& store, const std::string& key);
  /// `record`, read on first access; with no readable text, made by `create` and written.
  template <class Model, class Create>
  std::shared_ptr<Model> LoadOrCreate(std::shared_ptr<Model>& record, const std::string& key, Create create);
  void KeepUnreadable(Engine::Preferences& store, const std::string& key, const std::string& text,
                      const std::string& error);

  std::shared_ptr<PlayerDataModel> _playerData;
  std::shared_ptr<SettingDataModel> _settingDataModel;
  std::filesystem::path storeFile_;
};
