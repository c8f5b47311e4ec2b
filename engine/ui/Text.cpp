#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

namespace {
Text::Lookup& InstalledLookup() {
  static Text::Lookup lookup;
  return lookup;
}
}  // namespace

void Text::SetLookup(Lookup lookup) { InstalledLookup() = std::move(lookup); }

std::string Text::Resolve(std::string_view key) {
  const Lookup& lookup = InstalledLookup();
  return lookup ? lookup(key) : std::string(key);
}

void Text::SetKey(std::string key) {
  textKey = std::move(key);
  text = textKey.empty() ? std::string() : Resolve(textKey);
  resolved_ = text;
}

void Text::Relocalize() {
  if (textKey.empty() || text != resolved_) return;
  SetKey(textKey);
}

Text::Text() {
  raycastTarget = false;
  color = {0.13f, 0.14f, 0.17f, 1.0f};
}

TextStyle Text::Style(float scale) const {
  TextStyle style;
  style.size = fontSize * scale;
  style.color = DrawColor();
  style.bold = bold;
  style.wrap = wrap;
  const int a = static_cast<int>(alignment);
  style.align = a % 3 == 0 ? TextAlign::Left : (a % 3 == 1 ? TextAlign::Center : TextAlign::Right);
  style.valign = a / 3 == 0 ? TextVAlign::Top : (a / 3 == 1 ? TextVAlign::Middle : TextVAlign::Bottom);
  return style;
}

void Text::SetCaret(bool visible, glm::vec4 color) {
  caretVisible_ = visible;
  caretColor_ = color;
}

void Text::Draw(Painter& painter, const UiNode& node) {
  // Text stays upright: the painter draws it unturned, scaled with the object.
  const glm::vec2 scale = node.toScreen.Scale();
  const float s = std::abs(scale.y);
  const glm::vec2 centre = node.toScreen.Apply(node.local.Center());
  const glm::vec2 half = node.local.Size() * glm::abs(scale) * 0.5f;
  const glm::vec2 min = centre - half, max = centre + half;
  const TextStyle style = Style(s);
  if (style.color.w > 0.0f && !text.empty() && style.size > 0.5f) painter.Text(text, min, max, style);

  if (!caretVisible_) return;
  const glm::vec2 size = text.empty() ? glm::vec2(0.0f, style.size) : painter.MeasureText(text, style);
  const float width = std::min(size.x, max.x - min.x);
  float x = min.x + width;
  if (style.align == TextAlign::Center) x = centre.x + width * 0.5f;
  if (style.align == TextAlign::Right) x = max.x;
  const float h = style.size;
  float y0 = centre.y - h * 0.5f;
  if (style.valign == TextVAlign::Top) y0 = max.y - h;
  if (style.valign == TextVAlign::Bottom) y0 = min.y;
  x = std::min(x + 1.0f, max.x);
  painter.Line({x, y0}, {x, y0 + h}, std::max(2.0f, s * 2.0f), caretColor_, caretColor_);
}

}  // namespace Engine
