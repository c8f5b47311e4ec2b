/*
 * Turns queued input events into a per-frame snapshot of pointer, touches, keys and typed text,
 * and answers queries from it. BeginFrame clears the one-frame state, then replays the queue in
 * arrival order, so queries during a frame see the same result until the next call. The free
 * functions in the Input namespace forward to the state held by the current runtime's InputSystem.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

namespace {
bool Contains(const std::vector<Key>& keys, Key key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }
}  // namespace

// Held buttons, held keys and the pointer position carry over from frame to frame; the down and up
// records and the text start empty each time.
void InputState::BeginFrame() {
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(up_), std::end(up_), false);
  keysDown_.clear();
  keysUp_.clear();
  text_.clear();
  // Touches that ended last frame are gone; the rest are stationary until they move again.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }

  // The queue is moved into a local before the replay. The clear() matters because a moved-from
  // vector has no guaranteed content.
  auto queued = std::move(queued_);
  queued_.clear();
  for (const auto& e : queued) {
    const bool validButton = e.button >= 0 && e.button < kButtons;
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        mouse_ = e.position;
        // A press of a button already held moves the pointer but reports no new down. A press and
        // release in the same batch leave held_ false with both down_ and up_ true, so a quick
        // click is still seen.
        if (validButton && !held_[e.button]) {
          held_[e.button] = true;
          down_[e.button] = true;
        }
        break;
      case InputEvent::Kind::PointerUp:
        mouse_ = e.position;
        if (validButton && held_[e.button]) {
          held_[e.button] = false;
          up_[e.button] = true;
        }
        break;
      case InputEvent::Kind::PointerMove:
        mouse_ = e.position;
        break;
      case InputEvent::Kind::TouchDown: {
        Touch t;
        t.fingerId = e.button;
        t.position = e.position;
        t.phase = TouchPhase::Began;
        touches_.push_back(t);
        break;
      }
      case InputEvent::Kind::TouchMove:
      case InputEvent::Kind::TouchUp:
        for (auto& t : touches_) {
          if (t.fingerId != e.button) continue;
          // Deltas add up over the batch: moves from x 10 to 14 and then 17 give a delta of 7.
          t.deltaPosition += e.position - t.position;
          t.position = e.position;
          // A touch that began in this batch stays Began even if it also moved, so readers don't
          // miss its start. A release overrides either phase, and the touch stays listed as Ended
          // until the next BeginFrame removes it.
          if (e.kind == InputEvent::Kind::TouchUp) {
            t.phase = TouchPhase::Ended;
          } else if (t.phase != TouchPhase::Began) {
            t.phase = TouchPhase::Moved;
          }
        }
        break;
      case InputEvent::Kind::KeyDown:
        if (!Contains(keysHeld_, e.key)) {
          keysHeld_.push_back(e.key);
          keysDown_.push_back(e.key);
        }
        break;
      case InputEvent::Kind::KeyUp:
        if (Contains(keysHeld_, e.key)) {
          std::erase(keysHeld_, e.key);
          keysUp_.push_back(e.key);
        }
        break;
      case InputEvent::Kind::Text:
        text_ += e.text;
        break;
    }
  }
}

// The range check comes first, so an invalid button reads as false and never indexes the array.
bool InputState::GetMouseButton(int button) const { return button >= 0 && button < kButtons && held_[button]; }
bool InputState::GetMouseButtonDown(int button) const { return button >= 0 && button < kButtons && down_[button]; }
bool InputState::GetMouseButtonUp(int button) const { return button >= 0 && button < kButtons && up_[button]; }

// The reference points into touches_, so don't keep it past the next BeginFrame, which may erase
// or move entries.
const Touch& InputState::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) throw std::out_of_range("touch index out of range");
  return touches_[static_cast<size_t>(index)];
}

bool InputState::GetKey(Key key) const { return Contains(keysHeld_, key); }
bool InputState::GetKeyDown(Key key) const { return Contains(keysDown_, key); }
bool InputState::GetKeyUp(Key key) const { return Contains(keysUp_, key); }

InputSystem& InputSystem::Get() { return Runtime::Current().GetOrAddSystem<InputSystem>(); }

namespace Input {
InputState& State() { return InputSystem::Get().State(); }
glm::vec2 MousePosition() { return State().MousePosition(); }
bool GetMouseButton(int button) { return State().GetMouseButton(button); }
bool GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
bool GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
int TouchCount() { return State().TouchCount(); }
const Touch& GetTouch(int index) { return State().GetTouch(index); }
bool GetKey(Key key) { return State().GetKey(key); }
bool GetKeyDown(Key key) { return State().GetKeyDown(key); }
bool GetKeyUp(Key key) { return State().GetKeyUp(key); }
const std::string& InputString() { return State().InputString(); }
bool TouchSupported() { return false; }
}  // namespace Input

}  // namespace Engine
