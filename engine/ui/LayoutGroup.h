#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <vector>

namespace Engine {

class GameObject;
class RectTransform;

/// Places the active children (those with a RectTransform) of its object one after another;
/// children keep their own sizes unless the group controls the size across the row. The canvas
/// arranges every group before it draws or takes a raycast, deepest first.
class LayoutGroup : public Component {
 public:
  /// Left, right, top, bottom.
  glm::vec4 padding{0.0f};
  float spacing = 0.0f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  /// Children take the whole width (vertical group) or height (horizontal group).
  bool childControlWidth = false;
  bool childControlHeight = false;

  /// Positions the children inside a rectangle of `size`.
  virtual void Arrange(glm::vec2 size) = 0;
  /// The size the children need, padding included.
  virtual glm::vec2 PreferredSize(glm::vec2 size) const = 0;

 protected:
  std::vector<RectTransform*> LayoutChildren() const;
  glm::vec2 Alignment() const;
  /// Lays the children out in one line along `axis` (0 across, 1 down), stretching them across
  /// the other axis when `controlCross`; the vertical and horizontal groups differ only in axis.
  void ArrangeLine(glm::vec2 size, int axis, bool controlCross);
  glm::vec2 PreferredLine(glm::vec2 size, int axis) const;
};

/// Stacks children from the top down.
class VerticalLayoutGroup : public LayoutGroup {
 public:
  void Arrange(glm::vec2 size) override;
  glm::vec2 PreferredSize(glm::vec2 size) const override;
};

/// Lines children up from the left.
class HorizontalLayoutGroup : public LayoutGroup {
 public:
  void Arrange(glm::vec2 size) override;
  glm::vec2 PreferredSize(glm::vec2 size) const override;
};

/// Puts children in cells of one size, row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  glm::vec2 cellSize{100.0f};
  glm::vec2 cellSpacing{0.0f};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void Arrange(glm::vec2 size) override;
  glm::vec2 PreferredSize(glm::vec2 size) const override;

 private:
  glm::ivec2 Cells(glm::vec2 size, int count) const;
  /// The size of `cells` columns and rows with the spacing between them.
  glm::vec2 Block(glm::ivec2 cells) const;
};

/// Resizes its object to the preferred size of the layout group on it (a scroll view's content
/// that grows with its items).
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

namespace UiLayout {
/// Arranges every layout group and size fitter in the active subtree of `root`, deepest first.
void RebuildTree(GameObject& root);
}  // namespace UiLayout

}  // namespace Engine
