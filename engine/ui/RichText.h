#pragma once

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A stretch of text drawn in one colour.
struct TextRun {
  std::string text;
  glm::vec4 color{1.0f};

  bool operator==(const TextRun&) const = default;
};

/// Whether `text` holds a colour tag ("<color=").
bool HasColorTags(std::string_view text);

/// Splits `text` at its colour tags: "<color=#RRGGBB>" or "<color=#RRGGBBAA>" (also a few names:
/// red, green, blue, yellow, white, black, grey, orange) up to the matching "</color>"; tags
/// nest. Text outside any tag takes `base`. A tag's alpha is multiplied by base's, so a fading
/// label fades its coloured parts too. A malformed tag, or a closing tag with none open, is kept
/// as text. Neighbouring runs of one colour are merged; empty runs are dropped.
std::vector<TextRun> ParseColorTags(std::string_view text, glm::vec4 base);

}  // namespace Engine
