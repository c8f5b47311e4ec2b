/*
 * Draws a canvas's object tree and finds which graphics lie under a screen point. DrawScreen and
 * Raycast both rebuild the layout first and then recurse from the canvas node, deriving each
 * child's node from its parent's, so what is hit matches what is drawn. Enabled canvases sit in
 * one shared list, which OnEnable and OnDisable maintain and ActiveRootCanvases sorts for callers.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/render/Painter.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace Engine {

namespace {

/// Canvases in the order they were enabled (a stable tie-break for equal sorting orders).
std::vector<Ref<Canvas>>& EnabledCanvases() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}

/// Children of a mask, or of a scroll view's viewport, are clipped to its rectangle.
bool ClipsChildren(const GameObject& object) {
  if (auto* mask = object.GetComponent<RectMask2D>(); mask && mask->Enabled()) return true;
  if (const GameObject* parent = object.Parent()) {
    if (auto* scroll = parent->GetComponent<ScrollRect>(); scroll && scroll->Enabled()) {
      if (scroll->viewport && scroll->viewport->GetGameObject() == &object) return true;
    }
  }
  // Without a viewport set, the scroll view's own rectangle clips its children.
  if (auto* scroll = object.GetComponent<ScrollRect>(); scroll && scroll->Enabled() && !scroll->viewport) return true;
  return false;
}

// Opacity is pushed before the object's own graphics, so a group fades the object and its subtree
// alike. The counter keeps pops equal to pushes when an object has several enabled groups.
void DrawNode(Painter& painter, const GameObject& object, const UiNode& node) {
  int opacities = 0;
  for (auto* g : object.GetComponents<CanvasGroup>()) {
    if (!g->Enabled()) continue;
    painter.PushOpacity(g->alpha);
    ++opacities;
  }
  for (const auto& c : object.Components()) {
    auto* graphic = dynamic_cast<Graphic*>(c.get());
    if (graphic && graphic->Enabled() && !graphic->IsDestroyed()) graphic->Draw(painter, node);
  }
  // The clip starts after the object's own graphics are drawn, so a mask limits its children but
  // not itself.
  const bool clip = !object.Children().empty() && ClipsChildren(object);
  if (clip) {
    const UiRect r = node.ScreenRect();
    painter.PushClip(r.min, r.max);
  }
  for (const auto& child : object.Children()) {
    if (child->ActiveSelf() && !child->IsDestroyed()) DrawNode(painter, *child, UiLayout::ChildNode(node, *child));
  }
  // Undone in reverse order of the pushes: clip first, then the opacities.
  if (clip) painter.PopClip();
  for (int i = 0; i < opacities; ++i) painter.PopOpacity();
}

// Collects hits in drawing order, parent before children and earlier siblings before later ones,
// so the last hit is the top-most.
void RaycastNode(const GameObject& object, const UiNode& node, glm::vec2 point, bool insideClip, int sortingOrder,
                 std::vector<RaycastResult>& hits) {
  // A group that lets the pointer through does so for everything below it.
  for (auto* g : object.GetComponents<CanvasGroup>()) {
    if (g->Enabled() && !g->blocksRaycasts) return;
  }
  if (insideClip) {
    for (const auto& c : object.Components()) {
      auto* graphic = dynamic_cast<Graphic*>(c.get());
      if (!graphic || !graphic->Enabled() || graphic->IsDestroyed() || !graphic->raycastTarget) continue;
      if (!graphic->Raycast(point, node)) continue;
      RaycastResult hit;
      hit.gameObject = const_cast<GameObject*>(&object);
      hit.graphic = graphic;
      hit.screenPosition = point;
      hit.sortingOrder = sortingOrder;
      hits.push_back(hit);
    }
  }
  const bool childrenInside = insideClip && (!ClipsChildren(object) || node.ContainsScreenPoint(point));
  if (!childrenInside) return;  // nothing below can be hit outside the clip
  for (const auto& child : object.Children()) {
    if (child->ActiveSelf() && !child->IsDestroyed()) {
      RaycastNode(*child, UiLayout::ChildNode(node, *child), point, childrenInside, sortingOrder, hits);
    }
  }
}

}  // namespace

bool Canvas::IsRootCanvas() const {
  const GameObject* owner = GetGameObject();
  return owner && UiLayout::IsRootCanvas(*owner);
}

void Canvas::DrawScreen(Painter& painter) {
  GameObject* owner = GetGameObject();
  if (!owner || !IsActiveAndEnabled() || !IsRootCanvas()) return;
  UiLayout::RebuildTree(*owner);
  DrawNode(painter, *owner, UiLayout::CanvasNode(*owner));
}

void Canvas::Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& hits) {
  GameObject* owner = GetGameObject();
  if (!owner || !IsActiveAndEnabled()) return;
  UiLayout::RebuildTree(*owner);
  std::vector<RaycastResult> found;
  RaycastNode(*owner, UiLayout::CanvasNode(*owner), screenPoint, true, sortingOrder, found);
  // Reversing the drawing order puts the top-most hit first. Appending keeps hits from canvases
  // the caller has already asked.
  hits.insert(hits.end(), found.rbegin(), found.rend());
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
  auto& all = EnabledCanvases();
  // Destroyed canvases must go first, because the loop below dereferences each handle without a
  // check.
  std::erase_if(all, [](const Ref<Canvas>& c) { return !c; });
  std::vector<Canvas*> result;
  for (const auto& ref : all) {
    Canvas* c = ref.Get();
    if (c->IsActiveAndEnabled() && c->IsRootCanvas()) result.push_back(c);
  }
  // Stability keeps enabling order among equals: A, B and C enabled in turn with orders 1, 0 and 1
  // come out as B, A, C.
  std::stable_sort(result.begin(), result.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return result;
}

void Canvas::OnEnable() {
  // Enabling again appends at the end, so a re-enabled canvas moves above others of the same
  // sorting order.
  EnabledCanvases().emplace_back(this);
  if (!registered_) {
    RegisterScreenDrawer(this);
    registered_ = true;
  }
}

void Canvas::OnDisable() {
  std::erase_if(EnabledCanvases(), [this](const Ref<Canvas>& c) { return !c || c.Get() == this; });
  if (registered_) {
    UnregisterScreenDrawer(this);
    registered_ = false;
  }
}

}  // namespace Engine
