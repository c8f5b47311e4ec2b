/*
 * Turns text keys into words by searching the JSON table of the language in use, then the English
 * one, and finally handing back the key itself. The chosen language, the command line's request
 * and the record of messages already logged sit in one shared state. Labels get their words
 * through the same lookup, but choosing a language does not redraw them: Relocalize has to be
 * called after SetLanguage.
 */
#include "framework/util/Strings.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

#include <map>
#include <set>

namespace Vorel::Strings {
namespace {

constexpr std::string_view kDefault = "en";

struct State {
  std::string language{kDefault};
  std::string requested;
  // Holds both table paths whose load failed and keys without text, so each is logged once until
  // Reset.
  std::set<std::string, std::less<>> reported;
};

State& Current() {
  static State state;
  return state;
}

// The table of a language, or null when its file is missing or unreadable (logged once).
const nlohmann::json* Table(std::string_view language) {
  const std::string path = fmt::format("Strings/{}", language);
  try {
    const nlohmann::json& table = Engine::Resources::LoadJson(path);
    if (table.is_object()) return &table;
    Engine::Log().error("strings: {} is not an object of key -> text", path);
  } catch (const Engine::ResourceError& error) {
    if (Current().reported.insert(path).second) Engine::Log().error("strings: {}", error.what());
  }
  return nullptr;
}

const std::string* Lookup(std::string_view language, std::string_view key) {
  const nlohmann::json* table = Table(language);
  if (!table) return nullptr;
  const auto found = table->find(key);
  // A value that is not a string counts as missing, so Get goes on to the English table.
  if (found == table->end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

}  // namespace

const std::string& Language() { return Current().language; }

const std::string& SetLanguage(std::string_view language) {
  State& state = Current();
  // The table is tried before the switch, so a language without one never becomes the current one.
  if (language.empty() || !Table(language)) {
    Engine::Log().warn("strings: no table for language '{}'; English is used", language);
    state.language = kDefault;
  } else {
    state.language = language;
  }
  return state.language;
}

const std::string& Get(std::string_view key) {
  State& state = Current();
  if (const std::string* text = Lookup(state.language, key)) return *text;
  if (state.language != kDefault) {
    if (const std::string* text = Lookup(kDefault, key)) return *text;
  }
  // The set owns the returned key: its nodes do not move as it grows, so the reference holds until
  // Reset clears the set, and a repeated key gets the same slot.
  auto [slot, added] = state.reported.emplace(key);
  if (added) Engine::Log().warn("strings: no text for key '{}'", key);
  return *slot;
}

void Reset() {
  State& state = Current();
  state.language = kDefault;
  state.requested.clear();
  state.reported.clear();
}

const std::vector<std::string>& Languages() {
  static const std::vector<std::string> languages{std::string(kDefault), "zh"};
  return languages;
}

std::string FromLocale(std::string_view locale) {
  // "zh", "zh_CN.UTF-8", "zh-TW": the language is what comes before the territory.
  const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
  // "zh_CN.UTF-8" is cut at index 2 to "zh"; "C.UTF-8" gives "C" and an empty locale stays empty,
  // so both end as "en".
  return language == "zh" ? "zh" : std::string(kDefault);
}

std::string Choose(std::string_view requested, std::string_view stored, std::string_view environment) {
  // Only the locale is reduced to a known language; the other two pass through unchecked, and
  // SetLanguage tests them for a table.
  if (!requested.empty()) return std::string(requested);
  if (!stored.empty()) return std::string(stored);
  return FromLocale(environment);
}

void SetRequested(std::string_view language) { Current().requested = language; }
const std::string& Requested() { return Current().requested; }

void InstallTextLookup() {
  // The lambda's deduced return type drops the reference, so it returns a copy of the text.
  Engine::Text::SetLookup([](std::string_view key) { return Get(key); });
}

void Show(Engine::Text* label, std::string_view key) {
  if (label) label->SetKey(std::string(key));
}

void ShowWords(Engine::Text* label, std::function<std::string()> words) {
  if (label) label->SetWords(std::move(words));
}

std::string GetIn(std::string_view language, std::string_view key) {
  const std::string* text = Lookup(language, key);
  return text ? *text : std::string();
}

void Relocalize() {
  Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull();
  if (!runtime) return;
  for (Engine::Text* text : runtime->FindObjectsOfType<Engine::Text>(true)) text->Relocalize();
}

}  // namespace Vorel::Strings
