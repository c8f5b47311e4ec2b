/*
 * Lets the player drag a marker inside a disc and turns its position into a spin. Awake measures
 * how far the marker may travel, a press records the grab offset, dragging moves the marker within
 * that limit, and disabling the control sends the result out as an event.
 */
#include "match/WhiteHitPointUIHandleMono.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/events/EventDistribute.h"

#include <algorithm>

void WhiteHitPointUIHandleMono::Awake() {
  Engine::Button::Awake();
  _thisRect = GetComponent<Engine::RectTransform>();
  if (Engine::Transform* point = GetTransform().Find("point")) {
    _pointTran = point->GetGameObject().GetComponent<Engine::RectTransform>();
  }
  const float width = _thisRect ? _thisRect->Rect().Size().x : 0.0f;
  const float markerWidth = _pointTran ? _pointTran->Rect().Size().x : 0.0f;
  // Half the marker is taken off so that it stays inside the picture: widths of 200 and 40 give
  // 100 - 20 = 80.
  _r = std::max(0.0f, width * 0.5f - markerWidth * 0.5f);
}

glm::vec2 WhiteHitPointUIHandleMono::LocalPointer(const Engine::PointerEventData& eventData) const {
  return _thisRect ? _thisRect->ScreenToLocal(eventData.position) : eventData.position;
}

void WhiteHitPointUIHandleMono::OnPointerDown(Engine::PointerEventData& eventData) {
  Engine::Button::OnPointerDown(eventData);
  if (Engine::RectTransform* marker = _pointTran.Get()) {
    // Keeps the marker from jumping to the pointer: marker at (10, 0) and press at (14, 0) store
    // (-4, 0), which OnDrag adds back.
    _pointDownOffset = marker->AnchoredPosition() - LocalPointer(eventData);
  }
}

void WhiteHitPointUIHandleMono::OnDrag(Engine::PointerEventData& eventData) {
  Engine::EventSystem* events = Engine::EventSystem::Current();
  // Drags are ignored unless this control is the selected object.
  if (!events || events->CurrentSelectedGameObject() != GetGameObject()) return;
  Engine::RectTransform* marker = _pointTran.Get();
  if (!marker) return;
  glm::vec2 p = LocalPointer(eventData) + _pointDownOffset;
  const float length = glm::length(p);
  // With _r = 80, (60, 80) has length 100 and becomes (48, 64).
  if (length > _r && length > 0.0f) p = _r * p / length;  // kept on the rim
  marker->SetAnchoredPosition(p);
}

glm::vec2 WhiteHitPointUIHandleMono::HitPoint() const {
  const Engine::RectTransform* marker = _pointTran.Get();
  if (!marker || _r <= 0.0f) return glm::vec2(0.0f);
  const glm::vec2 p = marker->AnchoredPosition();
  const float length = glm::length(p);
  // A centred marker has no direction, and dividing by its length would give NaN.
  if (length == 0.0f) return glm::vec2(0.0f);
  // With _r = 80, a marker at (40, 0) gives (0.5, 0); the min caps the length at 1.
  return (std::min(length, _r) / _r) * p / length;
}

void WhiteHitPointUIHandleMono::OnDisable() {
  Engine::Button::OnDisable();
  // The spin panel closed: now the spin counts.
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_WHITE_HIT_POINT, HitPoint());
}

void WhiteHitPointUIHandleMono::ResetPoint() {
  if (Engine::RectTransform* marker = _pointTran.Get()) marker->SetAnchoredPosition(glm::vec2(0.0f));
}
