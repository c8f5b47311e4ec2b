/*
 * Keeps the player and settings records in memory and stores them as JSON text in the current
 * preferences. Both accessors go through LoadOrCreate, which first lets Store() drop records from
 * another file, then returns the cached record, reads the stored text, or creates and writes a new
 * record. Callers change the shared record in place, and nothing reaches the store until the
 * matching save method is called.
 */
#include "data/PrefsWrapper.h"

#include "wire/RecordJson.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "framework/bind/Binder.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <type_traits>

using Vorel::Bind::Binder;
using Vorel::Bind::Binding;

void PrefsWrapper::BindService() {
  if (Binder::GetInstance<IGameDataOperator>()) return;
  Binder::Bind<IGameDataOperator>().To<PrefsWrapper>().ToSingle(Binding::NONE_NAME);
}

Engine::Preferences& PrefsWrapper::Store() {
  Engine::Preferences& store = Engine::Runtime::Current().Prefs();
  // Compared as text: asked at every settings read (the sound follows them frame by frame).
  if (store.File().native() != storeFile_.native()) {
    // Only this object's pointers are dropped. Code still holding an old record keeps it alive,
    // but later saves no longer write it.
    _playerData.reset();
    _settingDataModel.reset();
    storeFile_ = store.File();
  }
  return store;
}

template <class Model>
std::shared_ptr<Model> PrefsWrapper::Load(Engine::Preferences& store, const std::string& key) {
  const auto text = store.Get(key);
  if (!text) return nullptr;
  try {
    auto record = Model::FromJson(nlohmann::json::parse(*text));
    if constexpr (std::is_same_v<Model, PlayerDataModel>) {
      // The corrected values are not written back here; they reach the store with the next save.
      for (const std::string& change : record->ClampToRange()) {
        Engine::Log().warn("{} in {}: out of range, read back within it: {}", key, store.File().string(), change);
      }
    }
    return record;
  } catch (const nlohmann::json::exception& e) {
    KeepUnreadable(store, key, *text, e.what());
  } catch (const RecordJson::Error& e) {
    KeepUnreadable(store, key, *text, e.what());
  }
  return nullptr;
}

template <class Model, class Create>
std::shared_ptr<Model> PrefsWrapper::LoadOrCreate(std::shared_ptr<Model>& record, const std::string& key,
                                                  Create create) {
  // `record` refers to the member that Store() may reset, so testing it first could return a
  // record from the previous file.
  auto& store = Store();  // first: a change of preferences file forgets `record`
  if (record) return record;
  record = Load<Model>(store, key);
  if (!record) {
    record = create();
    store.SetString(key, StoredText(record->ToJson()));
  }
  return record;
}

std::string PrefsWrapper::KeepAside(Engine::Preferences& store, const std::string& key, const std::string& text) {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const std::string base = key + ".corrupt-" + std::to_string(now);
  std::string aside = base;
  // The time has whole seconds, so two copies in the same second would share a key; the suffix
  // counts up from 2 until a free one is found.
  for (int n = 2; store.HasKey(aside); ++n) aside = base + "-" + std::to_string(n);
  store.SetString(aside, text);
  return aside;
}

void PrefsWrapper::KeepUnreadable(Engine::Preferences& store, const std::string& key, const std::string& text,
                                  const std::string& error) {
  const std::string aside = KeepAside(store, key, text);
  Engine::Log().error("{} in {} is not a readable record ({}); kept it under \"{}\" and started from a new record", key,
                      store.File().string(), error, aside);
}

std::shared_ptr<PlayerDataModel> PrefsWrapper::PlayerData() {
  return LoadOrCreate(_playerData, PLAYER_DATA_KEY, &PlayerDataModel::CreateOriginalModel);
}

void PrefsWrapper::SavePlayerData() {
  // Going through PlayerData() means a save before any read loads or creates the record first.
  // After a change of file it writes the new file's own record, not the old one.
  const auto record = PlayerData();
  Store().SetString(PLAYER_DATA_KEY, StoredText(record->ToJson()));
}

std::shared_ptr<SettingDataModel> PrefsWrapper::SettingData() {
  return LoadOrCreate(_settingDataModel, SETTING_DATA_KEY, [] { return SettingDataModel::Create(true); });
}

void PrefsWrapper::SaveSettingData() {
  const auto record = SettingData();
  Store().SetString(SETTING_DATA_KEY, StoredText(record->ToJson()));
}

void PrefsWrapper::DelAllKeys() {
  // The cached records are left as they are, so a later save writes them out again.
  Store().DeleteAll();
}
