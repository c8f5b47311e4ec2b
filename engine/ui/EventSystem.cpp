/*
 * Turns each frame's touch or mouse state into calls on UI handlers. Update chooses the pointers,
 * then ProcessPointer refreshes each one's position, delta and hit before running press, drag and
 * release in that order, so a tap that begins and ends within one frame gets both halves. What
 * must last between frames sits in pointers_, keyed by finger id or the mouse id. Hit objects are
 * held by Ref and read again after handler calls, since a handler may destroy them.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"

#include <algorithm>

namespace Engine {

namespace {

// Kept in the order of enabling, which Current relies on.
std::vector<Ref<EventSystem>>& EnabledSystems() {
  static std::vector<Ref<EventSystem>> systems;
  return systems;
}

constexpr double kDoubleClickSeconds = 0.3;

}  // namespace

// Walks from the back after dropping dead handles, so the latest enabled system wins; if that one
// is inactive, an earlier one takes over.
EventSystem* EventSystem::Current() {
  auto& all = EnabledSystems();
  std::erase_if(all, [](const Ref<EventSystem>& s) { return !s; });
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->IsActiveAndEnabled()) return it->Get();
  }
  return nullptr;
}

void EventSystem::OnEnable() { EnabledSystems().emplace_back(this); }

void EventSystem::OnDisable() {
  std::erase_if(EnabledSystems(), [this](const Ref<EventSystem>& s) { return !s || s.Get() == this; });
  // Once enabled again, the system meets every pointer as unseen, so the first delta is zero and a
  // finger already down counts as a new press.
  pointers_.clear();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  // A select or deselect handler that changes the selection itself lands here; its request is
  // dropped, not queued.
  if (selecting_) {
    Log().warn("EventSystem: selection changed while selecting; ignored");
    return;
  }
  if (selected_.Get() == object) return;
  selecting_ = true;
  BaseEventData data;
  GameObject* old = selected_.Get();
  // Stored before either handler runs, so both already see the new object as the current
  // selection.
  selected_ = object;
  if (old) ExecuteEvents::Execute<IDeselectHandler>(old, data, &IDeselectHandler::OnDeselect, "OnDeselect");
  // One data object serves both events, so a used mark left by the deselect handler must not reach
  // the select handler.
  data.Reset();
  if (object) ExecuteEvents::Execute<ISelectHandler>(object, data, &ISelectHandler::OnSelect, "OnSelect");
  selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPoint) const {
  std::vector<RaycastResult> hits;
  auto canvases = Canvas::ActiveRootCanvases();
  // Canvases come bottom first and each appends its own hits top-most first, so walking them
  // backwards keeps the whole list top-most first.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) (*it)->Raycast(screenPoint, hits);
  return hits;
}

RaycastResult EventSystem::Raycast(glm::vec2 screenPoint) const {
  std::vector<RaycastResult> hits;
  auto canvases = Canvas::ActiveRootCanvases();
  // Stops at the first canvas with a hit, so the ones below it are not cast.
  for (auto it = canvases.rbegin(); it != canvases.rend() && hits.empty(); ++it) (*it)->Raycast(screenPoint, hits);
  return hits.empty() ? RaycastResult{} : hits.front();
}

bool EventSystem::IsPointerOverGameObject() const {
  const InputState& input = Input::State();
  if (input.TouchCount() == 0) return IsPointerOverGameObject(PointerEventData::kMousePointerId);
  for (int i = 0; i < input.TouchCount(); ++i) {
    if (Raycast(input.GetTouch(i).position).IsValid()) return true;
  }
  return false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const InputState& input = Input::State();
  // Casts at the present input position instead of reading pointers_, so the answer does not
  // depend on Update having run this frame.
  if (pointerId == PointerEventData::kMousePointerId) return Raycast(input.MousePosition()).IsValid();
  for (int i = 0; i < input.TouchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    if (t.fingerId == pointerId) return Raycast(t.position).IsValid();
  }
  return false;
}

// The press raycast is stored on press and reset on release; a press on empty space stores an
// invalid one and so does not count.
bool EventSystem::IsPointerCapturedByUi() const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](const auto& p) { return p.second.data.pointerPressRaycast.IsValid(); });
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::Update() {
  if (Current() != this) return;
  const InputState& input = Input::State();
  if (input.TouchCount() > 0) {
    std::vector<int> live;
    for (int i = 0; i < input.TouchCount(); ++i) {
      const Touch t = input.GetTouch(i);
      live.push_back(t.fingerId);
      Pointer& p = pointers_[t.fingerId];
      p.data.pointerId = t.fingerId;
      const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      // A finger that went down and up within one frame arrives already ended.
      const bool pressed = t.phase == TouchPhase::Began || !p.seen;
      ProcessPointer(p, pressed, released, t.position);
      if (released) pointers_.erase(t.fingerId);
    }
    // Drops fingers that left the touch list. The mouse is never in `live`, so it has to be spared
    // by its id.
    std::erase_if(pointers_, [&](const auto& p) {
      return p.first != PointerEventData::kMousePointerId &&
             std::find(live.begin(), live.end(), p.first) == live.end();
    });
    return;
  }
  Pointer& mouse = pointers_[PointerEventData::kMousePointerId];
  mouse.data.pointerId = PointerEventData::kMousePointerId;
  ProcessPointer(mouse, input.GetMouseButtonDown(0), input.GetMouseButtonUp(0), input.MousePosition());
}

void EventSystem::ProcessPointer(Pointer& pointer, bool pressed, bool released, glm::vec2 position) {
  PointerEventData& data = pointer.data;
  const bool moved = !pointer.seen || position != data.position;
  // On first sight there is no earlier position, and the jump from the default origin would pass
  // for movement. First seen at (400, 300) gives (0, 0); then (403, 300) gives (3, 0).
  data.delta = pointer.seen ? position - data.position : glm::vec2(0.0f);
  data.position = position;
  pointer.seen = true;
  data.Reset();
  // Casting walks every canvas; a pointer that stands still with its button as it was keeps the
  // last cast (nothing acts on it until a button changes, and a change casts again, as the UI
  // under a still pointer may have changed).
  if (moved || pressed || released) data.pointerCurrentRaycast = Raycast(position);
  // Handlers may destroy the hit object: hold it by handle and re-read it.
  const Ref<GameObject> over = data.pointerCurrentRaycast.gameObject;

  // Drag runs before release so that the last movement reaches the drag handler ahead of its end
  // event.
  if (pressed) ProcessPress(data, over.Get());
  if (data.pointerDrag) ProcessDrag(data);
  if (released) ProcessRelease(data, over.Get());
}

void EventSystem::ProcessPress(PointerEventData& data, GameObject* over) {
  data.eligibleForClick = true;
  // A zero delta makes ProcessDrag return early in this same frame, so no drag can begin on the
  // frame of the press.
  data.delta = glm::vec2(0.0f);
  data.dragging = false;
  // Restored for each press, because a drag handler may have switched it off during the last one.
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;

  const Ref<GameObject> hit(over);
  // With no selectable object at or above the hit this passes null and clears the selection. It
  // precedes the pointer-down event, so the old control is deselected before the new one reacts.
  SetSelectedGameObject(ExecuteEvents::GetEventHandler<ISelectHandler>(over));

  GameObject* previous = data.pointerPress.Get();
  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit.Get(), data, &IPointerDownHandler::OnPointerDown,
                                                           "OnPointerDown");
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.Get());

  const double now = Host().RealTime();
  if (pressed && pressed == previous && now - data.clickTime < kDoubleClickSeconds) {
    ++data.clickCount;
  } else {
    data.clickCount = 1;
  }
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = hit;
  // Looked up apart from the pressed object, so the two may differ: a button inside a draggable
  // panel takes the press while the panel takes the drag.
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit.Get());
  if (GameObject* drag = data.pointerDrag.Get()) {
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag, "OnInitializePotentialDrag");
  }
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.IsPointerMoving()) return;
  GameObject* drag = data.pointerDrag.Get();
  if (!drag) return;
  if (!data.dragging) {
    const glm::vec2 moved = data.position - data.pressPosition;
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Squares are compared to spare a root, and distance is measured from the press point, not
    // along the path. With a threshold of 10, a move of (6, 8) gives 100 and begins the drag; (7,
    // 7) gives 98 and does not.
    if (!data.useDragThreshold || glm::dot(moved, moved) >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag, "OnBeginDrag");
      // Set after the begin handler, which therefore still sees `dragging` false; the first OnDrag
      // follows in the same call.
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // A drag taken by another object than the pressed one ends the press without a click.
  if (data.pointerPress.Get() != drag) {
    if (GameObject* pressed = data.pointerPress.Get()) {
      ExecuteEvents::Execute<IPointerUpHandler>(pressed, data, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
    }
    data.eligibleForClick = false;
    // Cleared so that later drag steps send no second pointer-up, and the release sends neither an
    // up nor a click. The press raycast stays, so the pointer still counts as captured by the UI.
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  // Read again because the handlers above may have destroyed the object or changed the drag
  // target.
  if (GameObject* target = data.pointerDrag.Get()) {
    ExecuteEvents::Execute<IDragHandler>(target, data, &IDragHandler::OnDrag, "OnDrag");
  }
}

void EventSystem::ProcessRelease(PointerEventData& data, GameObject* over) {
  const Ref<GameObject> hit(over);
  if (GameObject* pressed = data.pointerPress.Get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, data, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
  }
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.Get());
  // The nearest click handler from the release point must be the pressed object itself, so
  // pressing a button's label and releasing on its icon still clicks. A drag handled by the
  // pressed object leaves the click eligible.
  if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed == clickHandler && data.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(pressed, data, &IPointerClickHandler::OnPointerClick,
                                                 "OnPointerClick");
  }
  // Only a drag that began gets an end event; a press that stayed under the threshold gets none.
  if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(drag, data, &IEndDragHandler::OnEndDrag, "OnEndDrag");
  }
  data.eligibleForClick = false;
  data.dragging = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
  // The mouse's entry outlives the release, so without this reset IsPointerCapturedByUi would stay
  // true.
  data.pointerPressRaycast = RaycastResult{};
}

}  // namespace Engine
