#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Text;
}

namespace Vorel {

/// The texts a player reads, one table per language under resources/Strings/ ("en.json",
/// "zh.json"), each a flat JSON object of key -> text. Code and templates hold keys; the words live
/// in the tables. English is the default.
namespace Strings {

/// The language whose table is read ("en", "zh"). Changing it takes effect for texts looked up from
/// then on.
const std::string& Language();
/// Chooses the table. An unknown language logs and falls back to English; returns what is in use.
const std::string& SetLanguage(std::string_view language);

/// The text for `key` in the current language; a key the table lacks falls back to the English
/// table, and a key neither holds is logged once and comes back as the key itself, so a missing
/// text shows up on screen instead of vanishing.
const std::string& Get(std::string_view key);

/// The text for `key` with fmt placeholders ("{}", "{0}") filled in. A text whose placeholders do
/// not match the arguments is logged and returned unfilled.
template <typename... Args>
std::string Format(std::string_view key, Args&&... args) {
  const std::string& text = Get(key);
  try {
    return fmt::format(fmt::runtime(text), std::forward<Args>(args)...);
  } catch (const fmt::format_error&) {
    return text;
  }
}

/// Shows the text of `key` in `label` (nothing when null), and again in each language chosen
/// later: for labels that code fills.
void Show(Engine::Text* label, std::string_view key);
/// Shows what `words` makes in `label` (nothing when null), and makes it again in each language
/// chosen later.
void ShowWords(Engine::Text* label, std::function<std::string()> words);

/// The text for `key` in the table of `language`, whatever language is in use (each language
/// named in its own words, say); empty when that table lacks it.
std::string GetIn(std::string_view language, std::string_view key);

/// Forgets the loaded tables (tests that change resources or the language).
void Reset();

/// The languages with a table, the default first.
const std::vector<std::string>& Languages();

/// The language a locale name asks for: "zh" for Chinese ("zh_CN.UTF-8", "zh_TW", "zh"),
/// English for anything else, an empty or missing one included.
std::string FromLocale(std::string_view locale);

/// The language of a run: `requested` (the command line's `--lang`) when given, else `stored`
/// (the player's choice in the settings), else what the locale `environment` (LANG) asks for.
std::string Choose(std::string_view requested, std::string_view stored, std::string_view environment);

/// The command line's request, kept for the run so a later choice of "follow the system" knows
/// it (empty: none).
void SetRequested(std::string_view language);
const std::string& Requested();

/// Installs the lookup that texts built from templates use for their keys (`"textKey"`).
void InstallTextLookup();

/// Shows the words of the current language in every keyed text of the loaded scenes and the
/// views (texts that code wrote over are left alone; their screens write them again when they
/// next fill).
void Relocalize();

}  // namespace Strings
}  // namespace Vorel
