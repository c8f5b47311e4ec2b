/*
 * Computes positions and sizes for the children of layout groups and writes them into their
 * RectTransforms. RebuildTree finds the root's size and Rebuild walks down from there, handing
 * each child its size, then works on the way back up: a size fitter first adapts the object to its
 * group's PreferredSize, then Arrange places the children. The line groups share ArrangeLine and
 * PreferredLine and pass only an axis; the grid derives its columns and rows in Cells. Both
 * measure in a space with y pointing down, which Place converts.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// The anchors' span takes its share of the parent and sizeDelta is added: a span of 0.5 in a
// parent 400 wide with a delta of 100 gives 300.
glm::vec2 SizeOf(const RectTransform& rt, glm::vec2 parentSize) {
  return (rt.AnchorMax() - rt.AnchorMin()) * parentSize + rt.SizeDelta();
}

// An object without a RectTransform passes its parent's size on unchanged.
glm::vec2 SizeIn(const GameObject& object, glm::vec2 parentSize) {
  const auto* rt = object.GetComponent<RectTransform>();
  return rt ? SizeOf(*rt, parentSize) : parentSize;
}

/// Puts `rt` with its upper-left corner at `topLeft` (x right, y down from the parent's upper
/// left corner) with `size`.
void Place(RectTransform& rt, glm::vec2 topLeft, glm::vec2 size) {
  // Point anchors make sizeDelta the whole size, so a child that was stretched measures the same
  // in the next pass.
  rt.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  rt.SetSizeDelta(size);
  const glm::vec2 pivot = rt.Pivot();
  // The y is negated because anchored positions point up. A corner at (10, 20), size (100, 40) and
  // a centred pivot give (60, -40).
  rt.SetAnchoredPosition({topLeft.x + pivot.x * size.x, -(topLeft.y + (1.0f - pivot.y) * size.y)});
}

float Left(const glm::vec4& p) { return p.x; }
float Right(const glm::vec4& p) { return p.y; }
float Top(const glm::vec4& p) { return p.z; }
float Bottom(const glm::vec4& p) { return p.w; }
/// The room the padding takes across and down.
glm::vec2 PaddingSize(const glm::vec4& p) { return {Left(p) + Right(p), Top(p) + Bottom(p)}; }

// Children go first because their own fitters may change the sizes this object's group is about to
// measure. Only the first enabled group on an object is used, and without one a fitter has no
// effect.
void Rebuild(GameObject& object, glm::vec2 size) {
  for (const auto& child : object.Children()) {
    if (child->ActiveSelf() && !child->IsDestroyed()) Rebuild(*child, SizeIn(*child, size));
  }
  LayoutGroup* group = nullptr;
  for (auto* g : object.GetComponents<LayoutGroup>()) {
    if (g->Enabled()) {
      group = g;
      break;
    }
  }
  if (!group) return;
  auto* fitter = object.GetComponent<ContentSizeFitter>();
  auto* rt = object.GetComponent<RectTransform>();
  if (fitter && fitter->Enabled() && rt) {
    const glm::vec2 preferred = group->PreferredSize(size);
    // The parent's size, recovered from ours: size = span * parent + sizeDelta.
    const glm::vec2 span = rt->AnchorMax() - rt->AnchorMin();
    for (int axis = 0; axis < 2; ++axis) {
      const auto mode = axis == 0 ? fitter->horizontalFit : fitter->verticalFit;
      if (mode != ContentSizeFitter::FitMode::PreferredSize) continue;
      glm::vec2 delta = rt->SizeDelta();
      // A size of 300 with span 0.5 and delta 100 means a parent of 400; to reach a preferred 260
      // the delta becomes 60. With point anchors the parent drops out and the delta is the
      // preferred size.
      const float parent = span[axis] > 0.0f ? (size[axis] - delta[axis]) / span[axis] : 0.0f;
      delta[axis] = preferred[axis] - span[axis] * parent;
      rt->SetSizeDelta(delta);
      // Arrange must align within the fitted size, not the old one.
      size[axis] = preferred[axis];
    }
  }
  group->Arrange(size);
}

}  // namespace

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> result;
  if (const GameObject* owner = GetGameObject()) {
    for (const auto& child : owner->Children()) {
      if (!child->ActiveSelf() || child->IsDestroyed()) continue;
      if (auto* rt = child->GetComponent<RectTransform>()) result.push_back(rt);
    }
  }
  return result;
}

glm::vec2 LayoutGroup::Alignment() const {
  const int a = static_cast<int>(childAlignment);
  // Reads the enum value as a cell in rows of three: 5 gives (1, 0.5), the far side across and the
  // middle down.
  return {static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f};
}

void LayoutGroup::ArrangeLine(glm::vec2 size, int axis, bool controlCross) {
  const int cross = 1 - axis;
  const auto children = LayoutChildren();
  const glm::vec2 start{Left(padding), Top(padding)};
  const glm::vec2 avail = size - PaddingSize(padding);
  std::vector<glm::vec2> sizes;
  float total = 0.0f;
  for (auto* rt : children) {
    glm::vec2 s = SizeOf(*rt, size);
    if (controlCross) s[cross] = avail[cross];
    sizes.push_back(s);
    total += s[axis];
  }
  if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);
  const glm::vec2 align = Alignment();
  // The start needs the total, hence the separate measuring loop. With 300 available, three
  // children of 80 and spacing 10, the total is 260; centring starts 20 past the padding and the
  // children follow at 20, 110 and 200. If they don't fit, the remainder is negative and centred
  // children stick out at both ends.
  float along = start[axis] + (avail[axis] - total) * align[axis];
  for (size_t i = 0; i < children.size(); ++i) {
    glm::vec2 at;
    at[axis] = along;
    at[cross] = start[cross] + (avail[cross] - sizes[i][cross]) * align[cross];
    Place(*children[i], at, sizes[i]);
    along += sizes[i][axis] + spacing;
  }
}

// Adds sizes and gaps along the axis and takes the largest child across it.
glm::vec2 LayoutGroup::PreferredLine(glm::vec2 size, int axis) const {
  const int cross = 1 - axis;
  glm::vec2 extent(0.0f);
  const auto children = LayoutChildren();
  for (auto* rt : children) {
    const glm::vec2 s = SizeOf(*rt, size);
    extent[axis] += s[axis];
    extent[cross] = std::max(extent[cross], s[cross]);
  }
  if (!children.empty()) extent[axis] += spacing * static_cast<float>(children.size() - 1);
  return extent + PaddingSize(padding);
}

void VerticalLayoutGroup::Arrange(glm::vec2 size) { ArrangeLine(size, 1, childControlWidth); }
glm::vec2 VerticalLayoutGroup::PreferredSize(glm::vec2 size) const { return PreferredLine(size, 1); }
void HorizontalLayoutGroup::Arrange(glm::vec2 size) { ArrangeLine(size, 0, childControlHeight); }
glm::vec2 HorizontalLayoutGroup::PreferredSize(glm::vec2 size) const { return PreferredLine(size, 0); }

glm::ivec2 GridLayoutGroup::Cells(glm::vec2 size, int count) const {
  // Counting at least one child and one column keeps the divisions here and in Arrange away from
  // zero.
  const int n = std::max(count, 1);
  const int fixed = std::max(constraintCount, 1);
  int columns = 1;
  if (constraint == Constraint::FixedColumnCount) {
    columns = fixed;
  } else if (constraint == Constraint::FixedRowCount) {
    // Rounds up: 10 children in 4 rows need 3 columns.
    columns = (n + fixed - 1) / fixed;
  } else {
    const float avail = size.x - PaddingSize(padding).x;
    // The last column has no gap after it, so one spacing is added first: 320 available, cells of
    // 100 and spacing 10 give 330 / 110 = 3 columns.
    columns = std::max(1, static_cast<int>(std::floor((avail + cellSpacing.x) / (cellSize.x + cellSpacing.x))));
  }
  // Unused columns would widen the block and shift its alignment.
  columns = std::min(columns, n);
  return {columns, (n + columns - 1) / columns};
}

glm::vec2 GridLayoutGroup::Block(glm::ivec2 cells) const {
  return {cells.x * cellSize.x + (cells.x - 1) * cellSpacing.x, cells.y * cellSize.y + (cells.y - 1) * cellSpacing.y};
}

void GridLayoutGroup::Arrange(glm::vec2 size) {
  const auto children = LayoutChildren();
  const glm::ivec2 cells = Cells(size, static_cast<int>(children.size()));
  const glm::vec2 block = Block(cells);
  const glm::vec2 avail = size - PaddingSize(padding);
  const glm::vec2 align = Alignment();
  const glm::vec2 start{Left(padding) + (avail.x - block.x) * align.x, Top(padding) + (avail.y - block.y) * align.y};
  for (size_t i = 0; i < children.size(); ++i) {
    const int column = static_cast<int>(i) % cells.x, row = static_cast<int>(i) / cells.x;
    // The child's own size is replaced by the cell size. With 3 columns, index 4 lands in column 1
    // of row 1.
    Place(*children[i], start + glm::vec2(column, row) * (cellSize + cellSpacing), cellSize);
  }
}

glm::vec2 GridLayoutGroup::PreferredSize(glm::vec2 size) const {
  const int count = static_cast<int>(LayoutChildren().size());
  // Cells would count one cell for an empty grid.
  if (count == 0) return PaddingSize(padding);
  return Block(Cells(size, count)) + PaddingSize(padding);
}

namespace UiLayout {

void RebuildTree(GameObject& root) {
  glm::vec2 size;
  if (IsRootCanvas(root)) {
    size = ScreenNode().local.Size();
  } else {
    size = NodeOf(root).local.Size();
  }
  Rebuild(root, size);
}

}  // namespace UiLayout
}  // namespace Engine
