#pragma once

#include "engine/render/Painter.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// A label: UTF-8 text (Latin and Chinese) laid out in its rectangle. Labels let the pointer
/// through unless `raycastTarget` is set. Colour tags ("<color=#RRGGBB[AA]>...</color>", see
/// ParseColorTags) draw their stretch in that colour; the tags themselves are not shown.
class Text : public Graphic {
 public:
  Text();

  std::string text;
  /// The key of the words shown, when they come from a table of texts ("popup.ok"); empty for a
  /// text that code writes.
  std::string textKey;
  float fontSize = 24.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Breaks lines at the rectangle's width.
  bool wrap = false;
  bool bold = false;

  /// The style at a drawing scale (1 on an unscaled canvas).
  TextStyle Style(float scale = 1.0f) const;
  /// A caret after the last character, shown while an input field edits this text.
  void SetCaret(bool visible, glm::vec4 color = {0.2f, 0.45f, 0.95f, 1.0f});
  bool CaretVisible() const { return caretVisible_; }

  void Draw(Painter& painter, const UiNode& node) override;
  bool DescribeLook(VisualHasher& hash) const override;

  /// Turns a text key into the words of the current language. The engine holds no words of its
  /// own: the layer above installs the lookup; without one a key shows as itself.
  using Lookup = std::function<std::string(std::string_view key)>;
  static void SetLookup(Lookup lookup);
  /// The words for `key` through the installed lookup (the key itself without one).
  static std::string Resolve(std::string_view key);

  /// Shows the words of `key` and remembers the key, so a change of language can show them anew.
  void SetKey(std::string key);
  /// Shows what `words` makes and keeps it, so a change of language can make the text anew: for
  /// words filled in from values ("Level {0}"), which a key alone cannot give again.
  void SetWords(std::function<std::string()> words);
  /// Looks the key up again, or makes the words anew (after a change of language), unless code
  /// has written another text over them since.
  void Relocalize();

 private:
  /// The words the key or `words_` gave when last made.
  std::string resolved_;
  std::function<std::string()> words_;
  /// One coloured stretch of a laid-out tagged text, placed from the rectangle's top-left.
  struct Piece {
    std::string text;
    glm::vec4 color;
    glm::vec2 offset;  ///< from the left of the line, and the line's top below the text's top
    float width = 0.0f;
  };
  /// Draws tagged text: one piece per colour per line, laid out once per change.
  void DrawTagged(Painter& painter, glm::vec2 min, glm::vec2 max, const TextStyle& style);
  void LayOutTagged(Painter& painter, float width, const TextStyle& style);

  std::vector<Piece> pieces_;
  std::vector<float> lineWidths_;
  float lineHeight_ = 0.0f;
  float lineSkip_ = 0.0f;
  /// What the pieces were laid out for.
  std::string laidOutText_;
  float laidOutWidth_ = -1.0f;
  TextStyle laidOutStyle_;
  bool caretVisible_ = false;
  glm::vec4 caretColor_{0.2f, 0.45f, 0.95f, 1.0f};
};

}  // namespace Engine
