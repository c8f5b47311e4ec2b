#pragma once

namespace Engine {

class Painter;
class VisualHasher;

/// Something drawn on the screen over the world (a UI canvas). The render system draws the world
/// through the main camera first, then every registered drawer in ascending sorting order (ties
/// in registration order).
class ScreenDrawer {
 public:
  virtual ~ScreenDrawer() = default;
  virtual int SortingOrder() const = 0;
  virtual void DrawScreen(Painter& painter) = 0;
  /// Adds everything that decides what DrawScreen draws to `hash`, so that the render system can
  /// keep a picture of a frame's unchanging lower drawers; false when the drawer cannot say
  /// (it and every drawer above it are then drawn each frame).
  virtual bool DescribeScreen(VisualHasher& /*hash*/) { return false; }
  /// True when DrawScreen starts by painting the whole reference screen opaquely, so that
  /// nothing drawn below it shows (the render system then draws neither the world nor the lower
  /// drawers).
  virtual bool CoversScreen() { return false; }
};

/// Registers with the current runtime, for its render system to draw once there is one (drawers
/// may register before it is made); safe when nothing is ever drawn (a headless run) and when
/// there is no runtime.
void RegisterScreenDrawer(ScreenDrawer* drawer);
void UnregisterScreenDrawer(ScreenDrawer* drawer);

}  // namespace Engine
