#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Painter.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RenderCache.h"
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

void DrawNode(Painter& painter, const GameObject& object, const UiNode& node, float opacity);
bool DrawKept(Painter& painter, const GameObject& object, const UiNode& node, float opacity, RenderCache& cache);

/// A subtree that keeps its picture is copied from it when it can be; any other is drawn.
void DrawChild(Painter& painter, const GameObject& object, const UiNode& node, float opacity) {
  if (auto* cache = object.GetComponent<RenderCache>(); cache && cache->Enabled()) {
    if (DrawKept(painter, object, node, opacity, *cache)) return;
    ++cache->MutableCounts().direct;
  }
  DrawNode(painter, object, node, opacity);
}

/// Gathers what decides the picture of a kept subtree: every active object below, where it is,
/// and the look of each of its graphics and groups. False when the subtree cannot be kept: a
/// graphic that cannot describe its look, or something drawn outside `region` (the picture).
bool DescribeSubtree(const GameObject& object, const UiNode& node, const UiRect& region, VisualHasher& hash) {
  hash.Add(object.InstanceId()).Add(node.toScreen.linear).Add(node.toScreen.offset).Add(node.local);
  bool draws = false;
  for (const auto& c : object.Components()) {
    hash.Add(c->InstanceId()).Add(c->Enabled());
    if (!c->Enabled() || c->IsDestroyed()) continue;
    if (auto* graphic = dynamic_cast<const Graphic*>(c.get())) {
      if (!graphic->DescribeLook(hash)) return false;
      draws = true;
    } else if (auto* group = dynamic_cast<const CanvasGroup*>(c.get())) {
      hash.Add(group->alpha);
    }
  }
  if (draws) {
    const UiRect r = node.ScreenRect();
    const UiRect screen{{0.0f, 0.0f}, {static_cast<float>(Screen::kReferenceWidth), static_cast<float>(Screen::kReferenceHeight)}};
    const UiRect shown = r.Intersect(screen);
    const bool inside = shown.Width() <= 0.0f || shown.Height() <= 0.0f ||
                        (shown.min.x >= region.min.x - 0.01f && shown.min.y >= region.min.y - 0.01f &&
                         shown.max.x <= region.max.x + 0.01f && shown.max.y <= region.max.y + 0.01f);
    if (!inside) return false;
  }
  for (const auto& child : object.Children()) {
    if (!child->ActiveSelf() || child->IsDestroyed()) continue;
    if (!DescribeSubtree(*child, UiLayout::ChildNode(node, *child), region, hash)) return false;
  }
  return true;
}

/// True when `object` paints its whole rectangle opaquely before anything of its subtree: its
/// first graphic is a flat, unrounded, opaque rectangle drawn over the rectangle.
bool PaintsItsWholeRect(const GameObject& object, const UiNode& node) {
  for (const auto& c : object.Components()) {
    auto* graphic = dynamic_cast<Graphic*>(c.get());
    if (!graphic || !graphic->Enabled() || graphic->IsDestroyed()) continue;
    auto* image = dynamic_cast<Image*>(graphic);
    return image && image->CoversItsRectOpaquely() && node.toScreen.IsAxisAligned();
  }
  return false;
}

/// Draws a subtree that keeps its picture. False when it cannot be kept this frame (the caller
/// then draws it as usual).
bool DrawKept(Painter& painter, const GameObject& object, const UiNode& node, float opacity, RenderCache& cache) {
  float alpha = opacity;
  for (auto* g : object.GetComponents<CanvasGroup>()) {
    if (g->Enabled()) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
  }
  if (alpha < 1.0f || !PaintsItsWholeRect(object, node)) return false;
  const UiRect region = node.ScreenRect();
  VisualHasher hash;
  hash.Add(painter.PixelScale());
  if (!DescribeSubtree(object, node, region, hash)) return false;
  const uint64_t slot = cache.InstanceId();
  if (painter.DrawPicture(slot, hash.Value(), region.min, region.max)) {
    ++cache.MutableCounts().reused;
    return true;
  }
  if (!painter.BeginPicture(slot, hash.Value(), region.min, region.max)) return false;
  // Drawn as usual, into the picture; the cache is not asked again inside it.
  DrawNode(painter, object, node, 1.0f);
  painter.EndPicture();
  ++cache.MutableCounts().redrawn;
  return true;
}

void DrawNode(Painter& painter, const GameObject& object, const UiNode& node, float opacity) {
  int opacities = 0;
  for (auto* g : object.GetComponents<CanvasGroup>()) {
    if (!g->Enabled()) continue;
    painter.PushOpacity(g->alpha);
    opacity *= std::clamp(g->alpha, 0.0f, 1.0f);
    ++opacities;
  }
  for (const auto& c : object.Components()) {
    auto* graphic = dynamic_cast<Graphic*>(c.get());
    if (graphic && graphic->Enabled() && !graphic->IsDestroyed()) graphic->Draw(painter, node);
  }
  const bool clip = !object.Children().empty() && ClipsChildren(object);
  if (clip) {
    const UiRect r = node.ScreenRect();
    painter.PushClip(r.min, r.max);
  }
  for (const auto& child : object.Children()) {
    if (child->ActiveSelf() && !child->IsDestroyed()) DrawChild(painter, *child, UiLayout::ChildNode(node, *child), opacity);
  }
  if (clip) painter.PopClip();
  for (int i = 0; i < opacities; ++i) painter.PopOpacity();
}

/// Whether the first thing drawn under `object` paints the whole reference screen opaquely.
/// `decided` turns true at the first graphic that draws (or at anything that may hide it).
bool FirstDrawnCoversScreen(const GameObject& object, const UiNode& node, bool& decided) {
  for (auto* g : object.GetComponents<CanvasGroup>()) {
    if (g->Enabled() && g->alpha < 1.0f) {
      decided = true;
      return false;
    }
  }
  for (const auto& c : object.Components()) {
    auto* graphic = dynamic_cast<Graphic*>(c.get());
    if (!graphic || !graphic->Enabled() || graphic->IsDestroyed()) continue;
    auto* image = dynamic_cast<Image*>(graphic);
    if (image && image->DrawColor().w <= 0.0f) continue;  // draws nothing
    decided = true;
    if (!image || !image->CoversItsRectOpaquely() || !node.toScreen.IsAxisAligned()) return false;
    const UiRect r = node.ScreenRect();
    return r.min.x <= 0.0f && r.min.y <= 0.0f && r.max.x >= static_cast<float>(Screen::kReferenceWidth) &&
           r.max.y >= static_cast<float>(Screen::kReferenceHeight);
  }
  if (!object.Children().empty() && ClipsChildren(object)) {
    decided = true;
    return false;
  }
  for (const auto& child : object.Children()) {
    if (!child->ActiveSelf() || child->IsDestroyed()) continue;
    const bool covers = FirstDrawnCoversScreen(*child, UiLayout::ChildNode(node, *child), decided);
    if (decided) return covers;
  }
  return false;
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
  DrawChild(painter, *owner, UiLayout::CanvasNode(*owner), 1.0f);
}

bool Canvas::DescribeScreen(VisualHasher& hash) {
  GameObject* owner = GetGameObject();
  hash.Add(InstanceId()).Add(sortingOrder);
  const bool draws = owner && IsActiveAndEnabled() && IsRootCanvas();
  hash.Add(draws);
  if (!draws) return true;
  UiLayout::RebuildTree(*owner);
  // Anything may reach anywhere on the screen here: the whole frame is kept, not one rectangle.
  const UiRect everywhere{glm::vec2(-1e9f), glm::vec2(1e9f)};
  return DescribeSubtree(*owner, UiLayout::CanvasNode(*owner), everywhere, hash);
}

bool Canvas::CoversScreen() {
  GameObject* owner = GetGameObject();
  if (!owner || !IsActiveAndEnabled() || !IsRootCanvas()) return false;
  UiLayout::RebuildTree(*owner);
  bool decided = false;
  return FirstDrawnCoversScreen(*owner, UiLayout::CanvasNode(*owner), decided);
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
