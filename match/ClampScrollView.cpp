#include "match/ClampScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "framework/events/EventDistribute.h"

#include <algorithm>

using Reg::AppEventType;
using Reg::EventDistribute;

void ClampScrollView::Awake() {
  selfScrollRect = GetComponent<Engine::ScrollRect>();
  if (Engine::Transform* bg = GetTransform().Find("bg/colorBg")) {
    _colorBg = bg->GetGameObject().GetComponent<Engine::Image>();
    if (_colorBg) _color = _colorBg->color;
  }
}

void ClampScrollView::Start() { curStatus = ScrollStatus::UnClamp; }

float ClampScrollView::Value() const {
  const Engine::ScrollRect* area = selfScrollRect.Get();
  const Engine::Scrollbar* bar = area ? area->verticalScrollbar.Get() : nullptr;
  return bar ? bar->Value() : 0.0f;
}

void ClampScrollView::SetValue(float value) {
  Engine::ScrollRect* area = selfScrollRect.Get();
  if (Engine::Scrollbar* bar = area ? area->verticalScrollbar.Get() : nullptr) bar->SetValue(value);
  if (Engine::Image* bg = _colorBg.Get()) bg->fillAmount = value;
}

void ClampScrollView::OnPointerDown(Engine::PointerEventData& eventData) {
  springBack_.Kill();
  mouseY = eventData.position.y;
  EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_DOWN);
}

void ClampScrollView::OnPointerUp(Engine::PointerEventData& eventData) {
  // Without a drag no end of drag follows: the press still has to give the table back.
  if (!eventData.dragging && curStatus == ScrollStatus::UnClamp) {
    EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_UP, 0.0f);
  }
}

void ClampScrollView::OnDrag(Engine::PointerEventData&) {
  const float value = std::clamp(Value(), kMinValue, kMaxValue);
  SetValue(value);
  if (Engine::Image* bg = _colorBg.Get()) {
    bg->color = glm::vec4(_color.x, _color.y * (1.0f - value), _color.z * (1.0f - value), _color.w);
  }
  EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_STAY, value);
}

void ClampScrollView::OnEndDrag(Engine::PointerEventData& eventData) {
  if (curStatus == ScrollStatus::UnClamp) {
    // Slid back to the rest position the slider pulls nothing, however far below the press the
    // pointer is (the drag only moves the bar once past the drag threshold).
    // (The bar reads its value back from the content's position: allow for rounding.)
    const bool atRest = Value() <= kMinValue + 1e-4f;
    EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_UP, atRest ? 0.0f : mouseY - eventData.position.y);
  }
  // Back to rest; only the scrollbar moves, no pull events are raised on the way.
  Engine::Ref<ClampScrollView> self(this);
  springBack_ = Engine::Tweens::To([self] { return self ? self->Value() : 0.0f; },
                                   [self](float v) {
                                     if (self) self->SetValue(v);
                                   },
                                   0.0f, 0.5f)
                    .SetTarget(this)
                    .OnComplete([self] {
                      if (self && self->_colorBg) self->_colorBg->color = self->_color;
                    });
}
