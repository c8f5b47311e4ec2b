// The string tables (resources/Strings/<language>.json): the input is the English table. Every
// key it names (and a few the screens use) is looked up in English and through the Chinese
// table's fallback, filled in as the screens fill texts, and split at its colour tags as the
// text drawer does. A table that does not read falls back to the key itself.
#include "engine/core/Resources.h"
#include "engine/ui/RichText.h"
#include "framework/util/Strings.h"
#include "fuzz/support/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <vector>

namespace {

std::filesystem::path g_root;

void LookUp(const std::string& key) {
  const std::string& text = Vorel::Strings::Get(key);
  (void)Vorel::Strings::Format(key, 7, "Mira");
  (void)Engine::ParseColorTags(text, glm::vec4(1.0f));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  g_root = Fuzz::MakeResourceRoot({"Strings"});
  std::filesystem::create_symlink(std::filesystem::path(CUEHALL_SOURCE_RESOURCES) / "Strings/zh.json", g_root / "Strings/zh.json");
  Engine::Resources::SetRoot(g_root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = Fuzz::Text(data, size);
  Fuzz::WriteFile(g_root / "Strings/en.json", text);
  Engine::Resources::ClearCache();
  Vorel::Strings::Reset();

  std::vector<std::string> keys = {"shop.title", "hall.room.best.many", "profile.coins", "no.such.key"};
  const auto table = nlohmann::json::parse(text, nullptr, false);
  if (table.is_object()) {
    for (auto it = table.begin(); it != table.end() && keys.size() < 64; ++it) keys.push_back(it.key());
  }
  for (const auto& language : {"en", "zh"}) {
    Vorel::Strings::SetLanguage(language);
    for (const auto& key : keys) LookUp(key);
  }
  return 0;
}
