#pragma once

#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace Engine {

class GameObject;
class Graphic;

/// What a pointer hit: the top-most raycast target under it.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  glm::vec2 screenPosition{0.0f};
  int sortingOrder = 0;
  bool IsValid() const { return static_cast<bool>(gameObject); }
};

/// Base of the data handed to event handlers.
class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  /// Marks the event as handled (controls that consume it say so).
  void Use() { used_ = true; }
  bool Used() const { return used_; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

/// One pointer (the mouse or a finger) as the event system tracks it, in screen pixels of the
/// reference screen (origin bottom-left, y up).
class PointerEventData : public BaseEventData {
 public:
  static constexpr int kMousePointerId = -1;

  int pointerId = kMousePointerId;
  glm::vec2 position{0.0f};
  /// Movement since the last frame.
  glm::vec2 delta{0.0f};
  glm::vec2 pressPosition{0.0f};
  /// Pointer button (0 primary); fingers report 0.
  int button = 0;
  int clickCount = 0;
  double clickTime = 0.0;
  bool dragging = false;
  /// Drags begin only after the pointer moved this many pixels; controls that follow the pointer
  /// at once (sliders) switch it off in OnInitializePotentialDrag.
  bool useDragThreshold = true;
  /// Still a click if released over the pressed object.
  bool eligibleForClick = false;

  /// The hit under the pointer, cast again whenever it moves or a button changes.
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  /// The object that took the press (its pointer-down handler, else its click handler).
  Ref<GameObject> pointerPress;
  /// The object hit when the pointer went down, whether or not it handles anything.
  Ref<GameObject> rawPointerPress;
  /// The object receiving the drag.
  Ref<GameObject> pointerDrag;

  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace Engine
