#pragma once

namespace Engine {

class Painter;

/// Something drawn on the screen over the world (a UI canvas). The render system draws the world
/// through the main camera first, then every registered drawer in ascending sorting order (ties
/// in registration order).
class ScreenDrawer {
 public:
  virtual ~ScreenDrawer() = default;
  virtual int SortingOrder() const = 0;
  virtual void DrawScreen(Painter& painter) = 0;
};

/// Registers with the current runtime's render system, if there is one; safe to call when there
/// is none (a headless run without drawing).
void RegisterScreenDrawer(ScreenDrawer* drawer);
void UnregisterScreenDrawer(ScreenDrawer* drawer);

}  // namespace Engine
