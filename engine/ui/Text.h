#pragma once

#include "engine/render/Painter.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// A label: UTF-8 text (Latin and Chinese) laid out in its rectangle. Labels let the pointer
/// through unless `raycastTarget` is set.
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

  /// Turns a text key into the words of the current language. The engine holds no words of its
  /// own: the layer above installs the lookup; without one a key shows as itself.
  using Lookup = std::function<std::string(std::string_view key)>;
  static void SetLookup(Lookup lookup);
  /// The words for `key` through the installed lookup (the key itself without one).
  static std::string Resolve(std::string_view key);

  /// Shows the words of `key` and remembers the key, so a change of language can show them anew.
  void SetKey(std::string key);
  /// Looks the key up again (after a change of language), unless code has written another text
  /// over the looked-up words since.
  void Relocalize();

 private:
  /// The words the key gave when last looked up.
  std::string resolved_;
  bool caretVisible_ = false;
  glm::vec4 caretColor_{0.2f, 0.45f, 0.95f, 1.0f};
};

}  // namespace Engine
