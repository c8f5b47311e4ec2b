/*
 * Moves a content rectangle inside a view by drag, glide, spring or scrollbar, and reports where
 * it stands. The work rests on two cached boxes, the view's and the content's, both in the view's
 * local space; offsets and normalized positions are right only if the boxes were measured after
 * the last move. Drag handlers place the content straight from the pointer, then LateUpdate runs
 * spring and glide, estimates the drag speed and compares with the previous frame to decide on
 * events. Bars are written without notification and answer through a listener, so the two do not
 * drive each other in a loop.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

/// How far an over-stretch of `over` pixels shows: ever less the further it is pulled.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  // Stays below viewSize however long the pull, and keeps the sign of `over`. With a view of 500,
  // a pull of 100 shows about 49.5 and a pull of 1000 about 262.
  return (1.0f - 1.0f / ((std::abs(over) * 0.55f / viewSize) + 1.0f)) * viewSize * (over < 0.0f ? -1.0f : 1.0f);
}

/// A critically damped spring toward `target` that takes about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the time given is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for x from zero up, so a long frame cannot make
  // the spring blow up.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  if ((target - current > 0.0f) == (output > target)) {  // overshot: stop on the target
    output = target;
    velocity = 0.0f;
  }
  return output;
}

}  // namespace

UiNode ScrollRect::ViewNode() const {
  if (const RectTransform* v = viewport.Get()) return v->Node();
  return UiLayout::NodeOf(*GetGameObject());
}

void ScrollRect::UpdateBounds() {
  const UiNode view = ViewNode();
  viewBounds_ = view.local;
  RectTransform* c = content.Get();
  if (!c) {
    contentBounds_ = {};
    return;
  }
  // Layout has to be current before the corners are read, or the box would describe the content's
  // earlier size.
  UiLayout::RebuildTree(*c->GetGameObject());
  const UiNode node = c->Node();
  const Affine2 toView = view.toScreen.Inverse();
  UiRect bounds;
  bool first = true;
  // Boxing all four corners gives turned or scaled content an upright box in the view's space.
  for (const glm::vec2& corner : node.ScreenCorners()) {
    const glm::vec2 p = toView.Apply(corner);
    if (first) {
      bounds = {p, p};
      first = false;
    }
    bounds.min = glm::min(bounds.min, p);
    bounds.max = glm::max(bounds.max, p);
  }
  // Content smaller than the view behaves as if it filled it, grown about its pivot.
  const glm::vec2 excess = viewBounds_.Size() - bounds.Size();
  // With a view 100 wide, content 60 wide and a pivot of 0.5, the box grows by 20 on each side;
  // with a pivot of 1 all 40 go to the min side. The grown box is as large as the view, so nothing
  // counts as hidden on that axis.
  const glm::vec2 pivot = c->Pivot();
  for (int axis = 0; axis < 2; ++axis) {
    if (excess[axis] > 0.0f) {
      bounds.min[axis] -= excess[axis] * pivot[axis];
      bounds.max[axis] += excess[axis] * (1.0f - pivot[axis]);
    }
  }
  contentBounds_ = bounds;
}

// Tells how far the content, once shifted by `delta`, must move back to leave no gap at a view
// edge. With a view of 0..100 and content of -50..150, a delta of 70 puts the min edge at 20, so
// the offset is -20. Gaps within 0.001 count as rounding, and an axis switched off gives 0.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
  glm::vec2 offset{0.0f};
  if (movementType == MovementType::Unrestricted) return offset;
  const bool enabled[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!enabled[axis]) continue;
    const float min = contentBounds_.min[axis] + delta[axis];
    const float max = contentBounds_.max[axis] + delta[axis];
    const float minOffset = viewBounds_.min[axis] - min;
    const float maxOffset = viewBounds_.max[axis] - max;
    if (minOffset < -0.001f) {
      offset[axis] = minOffset;
    } else if (maxOffset > 0.001f) {
      offset[axis] = maxOffset;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  const glm::vec2 current = c->AnchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  // An unchanged position returns here and spares the layout rebuild in UpdateBounds.
  if (position == current) return;
  c->SetAnchoredPosition(position);
  UpdateBounds();
  // Linked scrollbars follow at once, so handlers later in the same drag step read them current.
  UpdateScrollbars(CalculateOffset(glm::vec2(0.0f)));
}

void ScrollRect::UpdateScrollbars(glm::vec2 offset) {
  Scrollbar* bars[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
  for (int axis = 0; axis < 2; ++axis) {
    Scrollbar* bar = bars[axis];
    if (!bar) continue;
    const float contentSize = contentBounds_.Size()[axis];
    // A view of 200 over content of 800 gives a handle of 0.25; an over-stretch of 40 shrinks it
    // to 0.2. Empty content fills the bar and avoids a division by zero.
    bar->SetSize(contentSize > 0.0f ? std::clamp((viewBounds_.Size()[axis] - std::abs(offset[axis])) / contentSize, 0.0f, 1.0f)
                                    : 1.0f);
    bar->SetValueWithoutNotify(NormalizedInBounds(axis));
  }
}

// Measures first, as the content may have changed since the last frame. Code that has just
// measured calls NormalizedInBounds instead and saves a rebuild.
float ScrollRect::Normalized(int axis) {
  UpdateBounds();
  return NormalizedInBounds(axis);
}

float ScrollRect::NormalizedInBounds(int axis) const {
  const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
  // With nothing hidden there is no range to divide by, so the answer is one end or the other.
  if (hidden <= 0.001f) return viewBounds_.min[axis] > contentBounds_.min[axis] + 0.001f ? 1.0f : 0.0f;
  // For a view of 0..200 and content of -150..650, 600 are hidden and 150 lie before the view:
  // 0.25.
  return (viewBounds_.min[axis] - contentBounds_.min[axis]) / hidden;
}

// Works out where the content's min edge belongs and shifts the anchored position by the
// difference. With a view of 0..200 and content of -150..650, a value of 0.5 wants the edge at
// -300, a shift of -150. Bars and onValueChanged are left to LateUpdate, which notices the new
// position.
void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* c = content.Get();
  if (!c) return;
  UpdateBounds();
  const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
  const float contentMin = viewBounds_.min[axis] - value * hidden;
  glm::vec2 position = c->AnchoredPosition();
  const float target = position[axis] + contentMin - contentBounds_.min[axis];
  if (std::abs(target - position[axis]) > 0.01f) {
    position[axis] = target;
    c->SetAnchoredPosition(position);
    // A jump ends the glide on this axis, which would otherwise carry the content off the
    // requested place.
    velocity_[axis] = 0.0f;
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button == 0) velocity_ = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != 0 || !IsActiveAndEnabled() || !content) return;
  UpdateBounds();
  pointerStartLocal_ = ViewNode().ScreenToLocal(eventData.position);
  contentStartPosition_ = content->AnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button != 0 || !IsActiveAndEnabled() || !content) return;
  UpdateBounds();
  const glm::vec2 local = ViewNode().ScreenToLocal(eventData.position);
  // Counted from the start of the drag rather than from the last event, so rounding and refused
  // movement do not add up.
  glm::vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
  // The bounds were measured at the content's present position, so the shift passed in must be
  // relative to that, not to the drag's start.
  const glm::vec2 offset = CalculateOffset(position - content->AnchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    for (int axis = 0; axis < 2; ++axis) {
      // The offset has just put the content on the edge; this lets part of the pull show again. In
      // a view of 500, a pull 100 past the edge has an offset of -100 and ends about 49.5 past it.
      if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], viewBounds_.Size()[axis]);
    }
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button == 0) dragging_ = false;
}

// Compares the bars wanted with the bars listened to, so it can run in each LateUpdate and still
// pick up a bar exchanged at run time. The old listener goes before the new one is added.
void ScrollRect::HookScrollbars() {
  Scrollbar* wanted[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
  for (int axis = 0; axis < 2; ++axis) {
    if (hooked_[axis].Get() == wanted[axis]) continue;
    if (Scrollbar* old = hooked_[axis].Get()) old->onValueChanged.RemoveListener(hookIds_[axis]);
    hooked_[axis] = wanted[axis];
    hookIds_[axis] = 0;
    if (Scrollbar* bar = wanted[axis]) {
      // The listener asks a Ref on each call, so a bar that outlives this view finds null instead
      // of a dangling pointer.
      Ref<ScrollRect> self(this);
      hookIds_[axis] = bar->onValueChanged.AddListener([self, axis](float v) {
        if (ScrollRect* s = self.Get()) s->SetNormalized(v, axis);
      });
    }
  }
}

void ScrollRect::UnhookScrollbars() {
  for (int axis = 0; axis < 2; ++axis) {
    if (Scrollbar* old = hooked_[axis].Get()) old->onValueChanged.RemoveListener(hookIds_[axis]);
    hooked_[axis] = nullptr;
    hookIds_[axis] = 0;
  }
}

void ScrollRect::OnEnable() {
  HookScrollbars();
  // Makes the next LateUpdate set the bars without raising onValueChanged, as there is no earlier
  // state to compare with.
  hasPrev_ = false;
}

void ScrollRect::OnDisable() {
  UnhookScrollbars();
  dragging_ = false;
  velocity_ = glm::vec2(0.0f);
}

void ScrollRect::LateUpdate() {
  HookScrollbars();
  RectTransform* c = content.Get();
  if (!c) return;
  UpdateBounds();
  const float dt = static_cast<float>(Time::UnscaledDeltaTime());
  glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
  // While a drag is on, the pointer alone places the content; spring and glide would pull against
  // it.
  if (!dragging_ && dt > 0.0f && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
    glm::vec2 position = c->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
        float speed = velocity_[axis];
        // The target is the edge itself, found anew each frame from the current offset. The spring
        // takes over the speed of the flick, and a speed under 1 counts as rest.
        position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
        velocity_[axis] = std::abs(speed) < 1.0f ? 0.0f : speed;
      } else if (inertia) {
        // Raising to the power dt makes the loss of speed independent of the frame rate: at 0.135,
        // half a second keeps about 0.37 of it.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0.0f;
      }
    }
    // The content has not moved yet, so the cached bounds still match its position and the shift
    // can be tested before it is applied.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->AnchoredPosition());
    SetContentAnchoredPosition(position);
    // The move measured the bounds again, so the offset from before it would give the bars a wrong
    // size.
    offset = CalculateOffset(glm::vec2(0.0f));
  }
  if (dragging_ && inertia && dt > 0.0f) {
    // Blends the speed over several frames, so one jerky frame does not decide the flick: at 60
    // frames a second the newest counts for a sixth. A pointer held still lets the speed sink
    // toward zero.
    const glm::vec2 newVelocity = (c->AnchoredPosition() - prevPosition_) / dt;
    velocity_ = glm::mix(velocity_, newVelocity, std::min(1.0f, dt * 10.0f));
  }
  // Bounds are compared too, since a resized view or content changes the normalized position
  // without moving the anchor.
  const bool moved = viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
                     c->AnchoredPosition() != prevPosition_;
  if (!hasPrev_ || moved) {
    UpdateScrollbars(offset);
    if (hasPrev_) onValueChanged.InvokeAs(Name(), "onValueChanged", glm::vec2(NormalizedInBounds(0), NormalizedInBounds(1)));
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    prevPosition_ = c->AnchoredPosition();
    hasPrev_ = true;
  }
}

}  // namespace Engine
