/*
 * Holds a label's words, set by a key, a function or plain assignment, and draws them with an
 * optional caret. Plain text goes to the painter in one call at a stepped size; tagged text is
 * laid out into coloured pieces, which are kept and only placed afresh at each draw. The pieces
 * are laid out again when the text, the width or a compared part of the style changes. One lookup
 * for keys serves all labels.
 */
#include "engine/ui/Text.h"

#include "engine/render/TextWrap.h"
#include "engine/ui/RichText.h"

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

namespace {
/// The style a label scaled by `s` is drawn with: unscaled labels exactly, scaled ones at the
/// next of a few sizes (twelve a doubling below its own size, six above it, four above half as
/// large again, where a label only passes by as it zooms in) and shrunk to their place, so a
/// label that grows or shrinks frame by frame is not rendered anew at every size it passes
/// through.
TextStyle ScaledStyle(TextStyle style, float fontSize, float s) {
  if (std::abs(s - 1.0f) < 1e-3f || s <= 0.0f) return style;
  const float steps = s > 1.5f ? 4.0f : (s > 1.0f ? 6.0f : 12.0f);
  // Rounds the scale up to a step, so stretch has only to shrink the result: for s = 0.7, log2 is
  // -0.515, times 12 is -6.17, rounded up -6, so made is 0.707 and stretch 0.99. The small
  // subtraction keeps a scale already on a step from slipping to the next through rounding error.
  const float step = std::ceil(std::log2(s) * steps - 1e-3f) / steps;
  const float made = std::exp2(step);
  style.size = fontSize * made;
  style.stretch = s / made;
  return style;
}
}  // namespace

void Text::SetKey(std::string key) {
  // Relocalize tries the function first, so one left here would win over the new key.
  words_ = nullptr;
  textKey = std::move(key);
  text = textKey.empty() ? std::string() : Resolve(textKey);
  resolved_ = text;
}

void Text::SetWords(std::function<std::string()> words) {
  textKey.clear();
  words_ = std::move(words);
  text = words_ ? words_() : std::string();
  resolved_ = text;
}

void Text::Relocalize() {
  if (text != resolved_) return;
  if (words_) {
    text = words_();
    resolved_ = text;
  } else if (!textKey.empty()) {
    SetKey(textKey);
  }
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
  // Relies on TextAnchor listing three columns per row from the top: LowerCenter is 7, so 7 % 3 =
  // 1 is centre and 7 / 3 = 2 is bottom.
  const int a = static_cast<int>(alignment);
  style.align = a % 3 == 0 ? TextAlign::Left : (a % 3 == 1 ? TextAlign::Center : TextAlign::Right);
  style.valign = a / 3 == 0 ? TextVAlign::Top : (a / 3 == 1 ? TextVAlign::Middle : TextVAlign::Bottom);
  return style;
}

void Text::SetCaret(bool visible, glm::vec4 color) {
  caretVisible_ = visible;
  caretColor_ = color;
}

// A new field that changes what Draw paints must be added here too, or a change to it leaves the
// hash as it was.
bool Text::DescribeLook(VisualHasher& hash) const {
  DescribeColor(hash);
  hash.AddText(text).Add(fontSize).Add(alignment).Add(wrap).Add(bold).Add(caretVisible_).Add(caretColor_);
  return true;
}

void Text::Draw(Painter& painter, const UiNode& node) {
  // Text stays upright: the painter draws it unturned, scaled with the object.
  const glm::vec2 scale = node.toScreen.Scale();
  // The font follows the vertical scale alone, while the box uses both axes; abs keeps the size of
  // a mirrored object positive.
  const float s = std::abs(scale.y);
  const glm::vec2 centre = node.toScreen.Apply(node.local.Center());
  const glm::vec2 half = node.local.Size() * glm::abs(scale) * 0.5f;
  const glm::vec2 min = centre - half, max = centre + half;
  const TextStyle style = Style(s);
  if (style.color.w > 0.0f && !text.empty() && style.size > 0.5f) {
    if (HasColorTags(text)) {
      DrawTagged(painter, min, max, style);
    } else {
      painter.Text(text, min, max, ScaledStyle(style, fontSize, s));
    }
  }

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

void Text::LayOutTagged(Painter& painter, float width, const TextStyle& style) {
  pieces_.clear();
  lineWidths_.clear();
  TextStyle plainStyle = style;
  plainStyle.wrap = false;
  const std::vector<TextRun> runs = ParseColorTags(text, style.color);
  // The text without tags, and the run each of its bytes belongs to.
  std::string plain;
  std::vector<size_t> runOf;
  for (size_t r = 0; r < runs.size(); ++r) {
    plain += runs[r].text;
    runOf.insert(runOf.end(), runs[r].text.size(), r);
  }
  std::string laidOut = plain;
  std::vector<size_t> laidRun = runOf;
  if (style.wrap && width > 0.0f) {
    // Widths round up and the room rounds down, so a line breaks early rather than spilling over:
    // 10.2 counts as 11, a room of 100.7 as 100.
    const std::string wrapped = WrapText(plain, static_cast<int>(std::floor(width)), [&](std::string_view s) {
      return static_cast<int>(std::ceil(painter.MeasureText(std::string(s), plainStyle).x));
    });
    // Wrapping only turns spaces into line breaks, drops spaces at a break and adds breaks:
    // walk both texts to give every byte of the wrapped one its run.
    laidOut.clear();
    laidRun.clear();
    size_t p = 0;
    const auto runAt = [&](size_t at) { return at < plain.size() ? runOf[at] : (runOf.empty() ? 0 : runOf.back()); };
    for (const char c : wrapped) {
      if (c != '\n') {
        while (p < plain.size() && plain[p] != c && plain[p] == ' ') ++p;  // spaces dropped at a break
      }
      laidOut += c;
      laidRun.push_back(runAt(p));
      // When "ab", two spaces and "cd" wrap after "ab", the break uses up the first space and the
      // loop above skips the second before "c". A break put inside a word matches nothing and
      // leaves p in place.
      if (p < plain.size() && (plain[p] == c || (c == '\n' && plain[p] == ' '))) ++p;
    }
  }
  const float one = painter.MeasureText("A", plainStyle).y;
  lineHeight_ = one;
  // The height of two lines less that of one is the step between lines: 46 - 20 = 26.
  lineSkip_ = std::max(one, painter.MeasureText("A\nA", plainStyle).y - one);
  float y = 0.0f;
  size_t start = 0;
  // The <= lets empty text or a trailing break yield a last line; an empty line gets a width but
  // no piece.
  while (start <= laidOut.size()) {
    const size_t end = std::min(laidOut.find('\n', start), laidOut.size());
    float x = 0.0f;
    for (size_t i = start; i < end;) {
      size_t j = i;
      while (j < end && laidRun[j] == laidRun[i]) ++j;
      Piece piece{laidOut.substr(i, j - i), runs.empty() ? style.color : runs[laidRun[i]].color, {x, y}, 0.0f};
      piece.width = painter.MeasureText(piece.text, plainStyle).x;
      x += piece.width;
      pieces_.push_back(std::move(piece));
      i = j;
    }
    lineWidths_.push_back(x);
    y += lineSkip_;
    start = end + 1;
  }
  laidOutText_ = text;
  laidOutWidth_ = width;
  laidOutStyle_ = style;
}

void Text::DrawTagged(Painter& painter, glm::vec2 min, glm::vec2 max, const TextStyle& style) {
  const float width = max.x - min.x;
  // Alignment is left out because it is applied at drawing; colour counts because the pieces carry
  // it, so a fading label is laid out again as it fades.
  const auto same = [](const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.bold == b.bold && a.wrap == b.wrap && a.color == b.color;
  };
  if (text != laidOutText_ || width != laidOutWidth_ || !same(style, laidOutStyle_)) LayOutTagged(painter, width, style);
  if (lineWidths_.empty()) return;
  const float height = lineHeight_ + lineSkip_ * static_cast<float>(lineWidths_.size() - 1);
  float top = max.y;
  if (style.valign == TextVAlign::Middle) top = 0.5f * (min.y + max.y + height);
  if (style.valign == TextVAlign::Bottom) top = min.y + height;
  TextStyle pieceStyle = style;
  pieceStyle.wrap = false;
  pieceStyle.align = TextAlign::Left;
  pieceStyle.valign = TextVAlign::Top;
  size_t line = 0;
  // Offsets start at 0 and grow, so the first piece is sure to set the left edge.
  float lineY = -1.0f;
  float left = min.x;
  for (const Piece& piece : pieces_) {
    if (piece.offset.y != lineY) {
      lineY = piece.offset.y;
      // Empty lines have no pieces, so the line number comes from the offset, not from counting:
      // 52 / 26 = 2.
      line = static_cast<size_t>(std::lround(lineY / lineSkip_));
      const float w = line < lineWidths_.size() ? lineWidths_[line] : 0.0f;
      left = style.align == TextAlign::Left ? min.x : (style.align == TextAlign::Center ? 0.5f * (min.x + max.x - w) : max.x - w);
    }
    if (piece.color.w <= 0.0f || piece.text.empty()) continue;
    pieceStyle.color = piece.color;
    const float x = left + piece.offset.x;
    const float yTop = top - piece.offset.y;
    painter.Text(piece.text, {x, yTop - lineHeight_}, {x + piece.width + 1.0f, yTop}, pieceStyle);
  }
}

}  // namespace Engine
