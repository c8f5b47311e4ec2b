#pragma once

#include "engine/render/Painter.h"
#include "engine/ui/Graphic.h"

#include <string>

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

 private:
  bool caretVisible_ = false;
  glm::vec4 caretColor_{0.2f, 0.45f, 0.95f, 1.0f};
};

}  // namespace Engine
