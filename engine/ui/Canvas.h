#pragma once

#include "engine/core/Component.h"
#include "engine/render/ScreenDrawer.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UiGeometry.h"

#include <glm/glm.hpp>

#include <vector>

namespace Engine {

class Camera;
class GameObject;
class Painter;

/// The root of a UI tree: covers the whole reference screen (1280 x 720) over the world and draws
/// its subtree in tree order (children over their parent, later siblings over earlier ones).
/// Canvases draw in ascending `sortingOrder` (ties: the one enabled first below). A canvas below
/// another canvas is drawn by that one as part of its tree.
class Canvas : public Component, public ScreenDrawer {
 public:
  int sortingOrder = 0;
  /// The camera that presents this canvas (the views' UI camera). Canvases cover the whole
  /// reference screen whichever camera it is, so drawing does not read it.
  Ref<Camera> worldCamera;

  int SortingOrder() const override { return sortingOrder; }
  void DrawScreen(Painter& painter) override;
  bool DescribeScreen(VisualHasher& hash) override;
  bool CoversScreen() override;

  /// Appends the raycast targets under `screenPoint`, top-most first.
  void Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& hits);
  /// True when no canvas lies above this one.
  bool IsRootCanvas() const;

  /// The enabled root canvases, in drawing order (bottom first).
  static std::vector<Canvas*> ActiveRootCanvases();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool registered_ = false;
};

}  // namespace Engine
