// The stored player and settings records (PLAYER_DATA_KEY, SETTING_DATA_KEY in the
// preferences), read as a start reads them: the input is the player text, a line "--", then the
// settings text. A text that does not read is set aside and a first-run record takes its place;
// whatever is read is saved back, and the saved texts must read again without being set aside.
#include "data/PlayerDataModel.h"
#include "data/PrefsWrapper.h"
#include "data/SettingDataModel.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>
#include <memory>

namespace {

Engine::Runtime* g_runtime = nullptr;  // for the run: never destroyed, as the statics it uses go first at exit

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  g_runtime = new Engine::Runtime(
      Engine::RuntimeOptions{.dataDir = Fuzz::ScratchDir() / "data", .scratchData = true});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = Fuzz::Parts(Fuzz::Text(data, size), 2);
  Engine::Preferences& store = g_runtime->Prefs();
  store.DeleteAll();
  store.SetString(PrefsWrapper::PLAYER_DATA_KEY, parts[0]);
  store.SetString(PrefsWrapper::SETTING_DATA_KEY, parts[1]);

  auto first = std::make_unique<PrefsWrapper>();
  if (!first->PlayerData() || !first->SettingData()) std::abort();
  first->SavePlayerData();
  first->SaveSettingData();
  const size_t asideBefore = Fuzz::KeysSetAside(store);

  auto second = std::make_unique<PrefsWrapper>();
  if (!second->PlayerData() || !second->SettingData()) std::abort();
  if (Fuzz::KeysSetAside(store) != asideBefore) std::abort();  // a saved record did not read back
  return 0;
}
