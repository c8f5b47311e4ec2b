/*
 * Turns the position of the hall's list into a pull-to-refresh gesture. Each change of the scroll
 * area makes PullPosition measure how far the list's top hangs below the view's top, and
 * ChangeValue feeds that into a two-state latch that sets the hint and triggers the refresh.
 */
#include "screens/hall/ScrollViewEventHandle.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "framework/bind/Binder.h"
#include "screens/hall/HallRoomListMono.h"
#include "screens/hall/HallUIView.h"

#include <algorithm>

void ScrollViewEventHandle::Awake() {
  if (!view) view = GetGameObject()->GetComponentInParent<HallUIView>();
  if (!view) view = Vorel::Bind::Binder::GetInstance<HallUIView>().get();
  if (!_scrollRect) _scrollRect = GetComponent<Engine::ScrollRect>();
  if (Engine::ScrollRect* scroll = _scrollRect.Get()) {
    // The listener holds a Ref and tests it, so a scroll event after this component is gone does
    // nothing.
    Engine::Ref<ScrollViewEventHandle> self(this);
    scroll->onValueChanged.AddListener([self](glm::vec2 position) {
      if (ScrollViewEventHandle* handle = self.Get()) handle->ChangeValue({position.x, handle->PullPosition()});
    });
  }
  if (Engine::Text* hint = content.Get()) hint->SetKey(PULL_KEY);
}

float ScrollViewEventHandle::PullPosition() const {
  Engine::ScrollRect* scroll = _scrollRect.Get();
  if (!scroll || !scroll->content) return 1.0f;
  const Engine::RectTransform* viewport = scroll->viewport ? scroll->viewport.Get() : scroll->GetComponent<Engine::RectTransform>();
  if (!viewport) return 1.0f;
  const Engine::UiRect view = viewport->ScreenRect();
  const float height = view.Size().y;
  if (height <= 0.0f) return 1.0f;
  const Engine::UiRect list = scroll->content->ScreenRect();
  // With a view 600 high, a list top 90 below the view's top gives 1 + 90/600 = 1.15, which is
  // past the default `maxValue`.
  const float pulled = view.max.y - list.max.y;
  if (pulled > 0.0f) return 1.0f + pulled / height;
  // A list that fits the view is always at its top; a longer one reads the scroll area's own
  // position, never above the top.
  if (list.Size().y <= height) return 1.0f;
  return std::min(1.0f, scroll->VerticalNormalizedPosition());
}

void ScrollViewEventHandle::ChangeValue(glm::vec2 position) {
  const float y = position.y;
  // Between `minValue` and `maxValue` nothing changes, so small movements around one threshold
  // cannot flip the hint or refresh repeatedly.
  if (y > maxValue && !isLock) {
    isLock = true;
    if (Engine::Text* hint = content.Get()) hint->SetKey(RELEASE_KEY);
  } else if (y < minValue && isLock) {
    // A finger still down means the player pushed the list back himself, which cancels the
    // refresh; the latch opens either way.
    const bool pressed = Engine::Input::GetMouseButton(0) || Engine::Input::TouchCount() > 0;
    if (!pressed) {
      if (HallUIView* hall = view.Get(); hall && hall->RoomListMono()) hall->RoomListMono()->Refresh();
    }
    isLock = false;
    if (Engine::Text* hint = content.Get()) hint->SetKey(PULL_KEY);
  }
}
