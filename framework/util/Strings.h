#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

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

/// Forgets the loaded tables (tests that change resources or the language).
void Reset();

}  // namespace Strings
}  // namespace Vorel
