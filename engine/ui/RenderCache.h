#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace Engine {

/// Draws its object's subtree once into a picture and copies the picture in later frames for as
/// long as nothing in the subtree changes (which objects are active, where they are, how their
/// graphics look). For what is drawn once and shown long: a screen's backdrop, a static panel.
///
/// The copy is exact, pixel for pixel, because it is used only while the subtree paints every
/// pixel of its own rectangle by itself: the object's first graphic is an opaque, flat,
/// unrounded rectangle over its whole rectangle, nothing below it reaches outside that
/// rectangle, and no fading group lies over it. Otherwise, and with a painter that keeps no
/// pictures, the subtree is drawn as usual.
class RenderCache : public Component {
 public:
  uint32_t FrameHooks() const override { return 0; }

  /// How the last frames went, for tests and benchmarks.
  struct Counts {
    int64_t reused = 0;   ///< frames copied from the picture
    int64_t redrawn = 0;  ///< frames that drew the picture anew
    int64_t direct = 0;   ///< frames drawn as usual (the subtree could not be kept)
  };
  const Counts& GetCounts() const { return counts_; }
  Counts& MutableCounts() { return counts_; }

 private:
  Counts counts_;
};

}  // namespace Engine
