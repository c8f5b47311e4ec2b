#pragma once

#include "engine/core/Component.h"

namespace Engine {

class GameObject;

/// Opacity and interaction switches for a whole subtree: `alpha` multiplies into everything drawn
/// below (nested groups multiply), `interactable` false makes the controls below refuse input,
/// `blocksRaycasts` false lets the pointer pass through the subtree as if it were not there.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  /// Alpha of `object` after every enabled group on it and above it.
  static float EffectiveAlpha(const GameObject& object);
  /// False when an enabled group on `object` or above it is not interactable.
  static bool AllowsInteraction(const GameObject& object);
};

/// Clips the drawing and the raycasts of its children to its own rectangle (a scroll view's
/// viewport is clipped without one).
class RectMask2D : public Component {};

}  // namespace Engine
