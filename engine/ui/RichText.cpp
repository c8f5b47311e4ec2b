/*
 * Turns a tagged string into coloured runs in one pass from left to right. The parser keeps a
 * stack of open colours and the start of the text not yet written out; a valid tag first writes
 * that text in the colour in force before it, then changes the stack. Whatever fails to parse as a
 * tag simply stays in the pending text.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <optional>
#include <utility>

namespace Engine {

namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Names match exactly, case included: "Red" gives nothing, and its tag is then kept as text.
std::optional<glm::vec4> NamedColor(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, glm::vec4>, 9> kNames{{
      {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
      {"green", {0.0f, 0.5f, 0.0f, 1.0f}},
      {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
      {"yellow", {1.0f, 0.92f, 0.016f, 1.0f}},
      {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
      {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
      {"grey", {0.5f, 0.5f, 0.5f, 1.0f}},
      {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
      {"orange", {1.0f, 0.65f, 0.0f, 1.0f}},
  }};
  for (const auto& [known, color] : kNames) {
    if (known == name) return color;
  }
  return std::nullopt;
}

/// The colour a tag's value names: "#RRGGBB", "#RRGGBBAA" (quotes allowed) or a name.
std::optional<glm::vec4> TagColor(std::string_view value) {
  // The length test keeps a lone quote from counting as both ends, where size() - 2 would wrap
  // round.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (value.empty()) return std::nullopt;
  if (value.front() != '#') return NamedColor(value);
  value.remove_prefix(1);
  if (value.size() != 6 && value.size() != 8) return std::nullopt;
  glm::vec4 color{1.0f};
  // "#FF8000" gives the pairs FF, 80 and 00, so 1.0, 128 / 255 = 0.502 and 0.0; with six digits
  // alpha stays at 1.
  for (size_t i = 0; i < value.size() / 2; ++i) {
    const auto high = HexDigit(value[2 * i]);
    const auto low = HexDigit(value[2 * i + 1]);
    if (!high || !low) return std::nullopt;
    color[static_cast<int>(i)] = static_cast<float>(*high * 16 + *low) / 255.0f;
  }
  return color;
}

void Append(std::vector<TextRun>& runs, std::string_view text, glm::vec4 color) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().color == color) {
    runs.back().text += text;
    return;
  }
  runs.push_back({std::string(text), color});
}

}  // namespace

bool HasColorTags(std::string_view text) { return text.find(kOpen) != std::string_view::npos; }

std::vector<TextRun> ParseColorTags(std::string_view text, glm::vec4 base) {
  std::vector<TextRun> runs;
  std::vector<glm::vec4> open;
  const auto current = [&] { return open.empty() ? base : open.back(); };
  size_t at = 0;
  size_t plainFrom = 0;
  while (at < text.size()) {
    const size_t lt = text.find('<', at);
    if (lt == std::string_view::npos) break;
    const std::string_view rest = text.substr(lt);
    if (rest.starts_with(kClose) && !open.empty()) {
      Append(runs, text.substr(plainFrom, lt - plainFrom), current());
      open.pop_back();
      at = plainFrom = lt + kClose.size();
      continue;
    }
    if (rest.starts_with(kOpen)) {
      const size_t gt = text.find('>', lt);
      if (gt != std::string_view::npos) {
        if (const auto color = TagColor(text.substr(lt + kOpen.size(), gt - lt - kOpen.size()))) {
          Append(runs, text.substr(plainFrom, lt - plainFrom), current());
          // Only base's alpha scales the tag's, not that of an enclosing tag: 0.8 under a base of
          // 0.5 gives 0.4 at any depth.
          open.push_back({color->x, color->y, color->z, color->w * base.w});
          at = plainFrom = gt + 1;
          continue;
        }
      }
    }
    // Only the search moves on; plainFrom stays, so in "a<b" the "<" goes out with its neighbours.
    at = lt + 1;  // not a tag: kept as text
  }
  // A tag left open colours the text to its end.
  Append(runs, text.substr(plainFrom), current());
  return runs;
}

}  // namespace Engine
