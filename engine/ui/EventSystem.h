#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

#include <glm/glm.hpp>

#include <map>
#include <vector>

namespace Engine {

class GameObject;

/// Turns the input state into UI events, once per frame in its Update: pointer down, up and
/// click, and drags (initialise, begin, every step, end) go to the top-most raycast target under
/// the pointer, bubbling up to the nearest object that handles each. Reads touches when there
/// are any, else the mouse's primary button. Keeps the selected object (set when a press lands:
/// the nearest selectable control above the hit, or none).
///
/// One per runtime: put it on an object (the UI root's "EventSystem"); the last one enabled is
/// the current one and the only one that dispatches.
class EventSystem : public Component {
 public:
  /// Pixels the pointer must move after a press before a drag begins.
  int pixelDragThreshold = 10;

  /// The enabled event system of the running game, or nullptr.
  static EventSystem* Current();

  GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
  /// Selects `object` (nullptr: nothing), telling the old selection and the new one.
  void SetSelectedGameObject(GameObject* object);

  /// True when the mouse (or any touch, on a touch screen) is over a raycast target now.
  bool IsPointerOverGameObject() const;
  /// As above for one pointer: PointerEventData::kMousePointerId or a finger id.
  bool IsPointerOverGameObject(int pointerId) const;
  /// True while a press that landed on a UI object is held: the table should ignore it.
  bool IsPointerCapturedByUi() const;

  /// The raycast targets under a screen point, top-most first (over all canvases).
  std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint) const;
  /// The top-most raycast target under a screen point (invalid when none).
  RaycastResult Raycast(glm::vec2 screenPoint) const;
  /// The tracked state of a pointer, or nullptr when it has not been seen.
  const PointerEventData* GetPointerData(int pointerId) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Pointer {
    PointerEventData data;
    bool seen = false;
  };
  void ProcessPointer(Pointer& pointer, bool pressed, bool released, glm::vec2 position);
  void ProcessPress(PointerEventData& data, GameObject* over);
  void ProcessDrag(PointerEventData& data);
  void ProcessRelease(PointerEventData& data, GameObject* over);

  std::map<int, Pointer> pointers_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

}  // namespace Engine
