#include "engine/render/RenderSystem.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

namespace Engine {

namespace {

const glm::vec4 kNoCameraBackground{0.07f, 0.09f, 0.11f, 1.0f};

struct Entry {
  Renderer* renderer;
  int order;
  float height;
  size_t index;  // tree order
};

// Index breaks the last ties, so the unstable std::sort still gives one fixed order. Pairs of
// (order, height) such as (1, 0), (0, 2), (0, 1) become (0, 1), (0, 2), (1, 0).
void SortEntries(std::vector<Entry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.height != b.height) return a.height < b.height;
    return a.index < b.index;
  });
}

// Expects sorted entries, since a group is a run of neighbours with equal order. Orders 0, 0, 1
// give the ranges [0, 2) and [2, 3), and each range is walked twice, shadows first.
void DrawGroups(const std::vector<Entry>& entries, WorldView& view) {
  for (size_t begin = 0; begin < entries.size();) {
    size_t end = begin;
    while (end < entries.size() && entries[end].order == entries[begin].order) ++end;
    for (size_t i = begin; i < end; ++i) {
      Renderer* r = entries[i].renderer;
      Guarded(r->Name(), "DrawShadow", [&] { r->DrawShadow(view); });
    }
    for (size_t i = begin; i < end; ++i) {
      Renderer* r = entries[i].renderer;
      Guarded(r->Name(), "Draw", [&] { r->Draw(view); });
    }
    begin = end;
  }
}

/// The screen drawers of a runtime. Kept apart from the render system so that drawers enabled
/// before it exists (or in a run that never draws) are known once it does.
class ScreenDrawerList : public System {
 public:
  static ScreenDrawerList& Get() { return Runtime::Current().GetOrAddSystem<ScreenDrawerList>(); }
  static ScreenDrawerList* Find() { return Runtime::FindSystem<ScreenDrawerList>(); }

  struct Drawer {
    ScreenDrawer* drawer;
    uint64_t sequence;
  };
  // A second registration keeps the first sequence number; removing and adding again moves the
  // drawer behind its equals.
  void Add(ScreenDrawer* drawer) {
    for (const auto& d : drawers) {
      if (d.drawer == drawer) return;
    }
    drawers.push_back({drawer, next++});
  }
  void Remove(ScreenDrawer* drawer) {
    std::erase_if(drawers, [&](const Drawer& d) { return d.drawer == drawer; });
  }
  // Compares addresses without following them, so it may be asked about a drawer that no longer
  // exists.
  bool Has(ScreenDrawer* drawer) const {
    return std::any_of(drawers.begin(), drawers.end(), [&](const Drawer& d) { return d.drawer == drawer; });
  }

  std::vector<Drawer> drawers;
  uint64_t next = 0;
};

}  // namespace

glm::vec2 WorldView::ToScreen(const glm::vec3& world) const {
  const glm::vec3 p = camera.WorldToScreenPoint(world);
  return {p.x, p.y};
}

RenderSystem& RenderSystem::Get() { return Runtime::Current().GetOrAddSystem<RenderSystem>(); }

RenderSystem* RenderSystem::Find() { return Runtime::FindSystem<RenderSystem>(); }

void RenderSystem::SetTarget(std::shared_ptr<RenderTarget> target) {
  target_ = std::move(target);
}

void RenderSystem::Render() {
  if (!target_ || !drawEveryFrame_) return;
  DrawFrame();
  target_->EndFrame();
}

struct RenderSystem::ScreenEntry {
  ScreenDrawer* drawer;
  int order;
  uint64_t sequence;
};

namespace {
/// The slot of the painter's picture of the frame's lower part.
constexpr uint64_t kFrameSlot = ~0ull;
}  // namespace

void RenderSystem::DrawFrame() {
  if (!target_) return;
  const auto started = std::chrono::steady_clock::now();
  stats_ = {};
  Runtime* runtime = Runtime::CurrentOrNull();
  target_->BeginFrame();
  const Camera* camera = runtime ? Camera::Main() : nullptr;
  glm::vec4 background = camera ? camera->backgroundColor : kNoCameraBackground;
  background.w = 1.0f;
  SdlPainter& painter = target_->Painter();
  const std::vector<ScreenEntry> all = ScreenDrawersInOrder();
  // What lies under a drawer that covers the whole screen is not drawn at all (a screen over
  // the hall, the table under a full-screen menu): neither the world nor the lower drawers.
  size_t covering = all.size();
  for (size_t i = all.size(); i-- > 0;) {
    bool covers = false;
    Guarded("screen drawer", "CoversScreen", [&] { covers = all[i].drawer->CoversScreen(); });
    if (covers) {
      covering = i;
      break;
    }
  }
  const bool covered = covering < all.size();
  const std::vector<ScreenEntry> drawers(covered ? all.begin() + static_cast<ptrdiff_t>(covering) : all.begin(), all.end());
  stats_.coveredDrawers = covered ? static_cast<int>(covering) : 0;

  // Digests of the world and of the world with each screen drawer over it in turn, as far as
  // every part can say what it draws. The part that came out the same as last frame is kept as
  // one picture (the menus' background, a screen nothing moves on, the table under a paused
  // game's menu) and copied; the drawers above it are drawn as usual. The digests stop at the
  // first that changed (every later one changes with it), so a moving table costs one.
  std::vector<uint64_t> chain;
  size_t stable = 0;
  VisualHasher hash;
  const Viewport& vp = painter.GetViewport();
  hash.Add(vp.windowWidth).Add(vp.windowHeight).Add(vp.scale).Add(vp.offsetX).Add(vp.offsetY).Add(covered);
  const auto extend = [&] {
    chain.push_back(hash.Value());
    const size_t i = chain.size() - 1;
    if (i >= lastChain_.size()) return true;  // not known last frame: go on
    if (chain[i] != lastChain_[i]) return false;
    if (stable == i) ++stable;
    return true;
  };
  if ((covered || DescribeWorld(camera, background, hash)) && extend()) {
    for (const ScreenEntry& e : drawers) {
      bool described = false;
      Guarded("screen drawer", "DescribeScreen", [&] { described = e.drawer->DescribeScreen(hash); });
      if (!described || !extend()) break;
    }
  }
  lastChain_ = std::move(chain);

  const glm::vec2 screenMax(Screen::kReferenceWidth, Screen::kReferenceHeight);
  size_t kept = 0;
  if (stable >= 2) {  // the world alone keeps its own layer (and with a covering drawer there is none)
    const size_t wanted = stable - 1;
    const uint64_t signature = lastChain_[wanted];
    if (painter.DrawPicture(kFrameSlot, signature, glm::vec2(0.0f), screenMax)) {
      kept = wanted;
    } else if (painter.BeginPicture(kFrameSlot, signature, glm::vec2(0.0f), screenMax)) {
      if (!covered) DrawWorld(camera, background);
      for (size_t i = 0; i < wanted; ++i) DrawScreenDrawer(drawers[i]);
      painter.EndPicture();
      kept = wanted;
      stats_.keptRedrawn = true;
    }
  }
  if (kept == 0 && !covered) DrawWorld(camera, background);
  stats_.keptDrawers = static_cast<int>(kept);
  const ScreenDrawerList* list = ScreenDrawerList::Find();
  for (size_t i = kept; i < drawers.size(); ++i) {
    if (list && !list->Has(drawers[i].drawer)) continue;  // a drawer may unregister another one while drawing
    DrawScreenDrawer(drawers[i]);
  }
  stats_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

bool RenderSystem::DescribeWorld(const Camera* camera, glm::vec4 background, VisualHasher& hash) {
  hash.Add(background).Add(camera != nullptr);
  if (!camera) return true;
  const Transform& eye = camera->GetTransform();
  hash.Add(eye.Position()).Add(eye.Rotation()).Add(camera->orthographicSize);
  for (Renderer* r : Runtime::Current().FindObjectsOfType<Renderer>()) {
    if (!r->Enabled()) continue;
    hash.Add(r->InstanceId()).Add(r->sortingOrder).Add(r->isStatic).Add(r->VisualHash());
    hash.Add(r->GetTransform().LocalToWorldMatrix());
    if (!r->isStatic) {
      const Rigidbody::Pose pose = r->DrawnPose();
      hash.Add(pose.position).Add(pose.rotation);
    }
  }
  return true;
}

std::vector<RenderSystem::ScreenEntry> RenderSystem::ScreenDrawersInOrder() const {
  std::vector<ScreenEntry> order;
  ScreenDrawerList* list = ScreenDrawerList::Find();
  if (!list) return order;
  order.reserve(list->drawers.size());
  for (const auto& d : list->drawers) order.push_back({d.drawer, d.drawer->SortingOrder(), d.sequence});
  std::sort(order.begin(), order.end(), [](const ScreenEntry& a, const ScreenEntry& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });
  return order;
}

void RenderSystem::DrawScreenDrawer(const ScreenEntry& entry) {
  SdlPainter& painter = target_->Painter();
  const size_t clips = painter.ClipDepth();
  const size_t opacities = painter.OpacityDepth();
  Guarded("screen drawer", "DrawScreen", [&] { entry.drawer->DrawScreen(painter); });
  painter.RestoreDepths(clips, opacities);
  ++stats_.drawers;
}

void RenderSystem::DrawWorld(const Camera* camera, glm::vec4 background) {
  SdlPainter& painter = target_->Painter();
  if (!camera) {
    painter.FillRect(glm::vec2(0.0f), glm::vec2(Screen::kReferenceWidth, Screen::kReferenceHeight), background);
    return;
  }
  const Transform& eye = camera->GetTransform();
  WorldView view{painter, *camera, eye.Right(), eye.Up(), -eye.Forward(), 1.0f / camera->UnitsPerPixel()};
  std::vector<Entry> still;
  std::vector<Entry> moving;
  size_t index = 0;
  for (Renderer* r : Runtime::Current().FindObjectsOfType<Renderer>()) {
    if (!r->Enabled()) continue;
    Entry e{r, r->sortingOrder, r->GetTransform().Position().y, index++};
    (r->isStatic ? still : moving).push_back(e);
  }
  SortEntries(still);
  SortEntries(moving);
  stats_.renderers = static_cast<int>(still.size() + moving.size());

  const glm::vec2 screenMax(Screen::kReferenceWidth, Screen::kReferenceHeight);
  if (still.empty()) {
    painter.FillRect({0.0f, 0.0f}, screenMax, background);
  } else {
    const Viewport& vp = painter.GetViewport();
    VisualHasher hash;
    hash.Add(eye.Position()).Add(eye.Rotation()).Add(camera->orthographicSize).Add(background);
    hash.Add(vp.windowWidth).Add(vp.windowHeight).Add(vp.scale).Add(vp.offsetX).Add(vp.offsetY);
    for (const Entry& e : still) {
      hash.Add(e.renderer->InstanceId()).Add(e.order).Add(e.renderer->VisualHash());
      hash.Add(e.renderer->GetTransform().LocalToWorldMatrix());
    }
    if (painter.BeginCachedLayer(hash.Value())) {
      stats_.backgroundRedrawn = true;
      painter.FillRect({0.0f, 0.0f}, screenMax, background);
      DrawGroups(still, view);
      painter.EndCachedLayer();
    }
    painter.DrawCachedLayer();
  }
  DrawGroups(moving, view);
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
  if (!target_) {
    Log().warn("screenshot '{}' not taken: nothing is drawn in this run", path);
    return false;
  }
  // Drawn again: a shown window frame is gone from the back buffer, and the state may have
  // changed since the last frame was drawn.
  DrawFrame();
  return target_->SaveScreenshot(path);
}

// Without a runtime the call is dropped, not remembered for later. The list holds a bare pointer,
// so a drawer must unregister before it is destroyed.
void RegisterScreenDrawer(ScreenDrawer* drawer) {
  if (drawer && Runtime::CurrentOrNull()) ScreenDrawerList::Get().Add(drawer);
}

void UnregisterScreenDrawer(ScreenDrawer* drawer) {
  if (auto* list = ScreenDrawerList::Find()) list->Remove(drawer);
}

}  // namespace Engine
