#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace Engine {

/// Keys the game reads. Escape is the back key.
enum class Key { Unknown, Escape, E, Space, Return, Backspace, Tab, Left, Right, Up, Down, Delete, Home, End, Shift, R };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       ///< screen pixels, origin bottom-left, y up
  glm::vec2 deltaPosition{0.0f};  ///< since the last frame
  TouchPhase phase = TouchPhase::Began;
};

/// One input event, in screen pixels of the reference screen (origin bottom-left, y up).
struct InputEvent {
  enum class Kind { PointerDown, PointerUp, PointerMove, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Text };
  Kind kind = Kind::PointerMove;
  glm::vec2 position{0.0f};
  int button = 0;   ///< pointer button (0 primary) or finger id
  Key key = Key::Unknown;
  std::string text;
};

/// The state of pointer, touches and keys for the current frame. Events queued during a frame
/// take effect at the start of the next one, so "went down this frame" holds for exactly one frame.
class InputState {
 public:
  void Queue(InputEvent event) { queued_.push_back(std::move(event)); }
  /// Applies the queued events; called by the input system at the start of each frame.
  void BeginFrame();

  glm::vec2 MousePosition() const { return mouse_; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  /// Touch `index` of this frame; throws std::out_of_range past TouchCount().
  const Touch& GetTouch(int index) const;
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  /// Text typed during the last frame.
  const std::string& InputString() const { return text_; }

 private:
  static constexpr int kButtons = 3;
  glm::vec2 mouse_{0.0f};
  bool held_[kButtons] = {};
  bool down_[kButtons] = {};
  bool up_[kButtons] = {};
  std::vector<Touch> touches_;
  std::vector<Key> keysHeld_;
  std::vector<Key> keysDown_;
  std::vector<Key> keysUp_;
  std::string text_;
  std::vector<InputEvent> queued_;
};

/// The reference screen the game lays out on (1280 x 720, landscape); windows scale it.
namespace Screen {
inline constexpr int kReferenceWidth = 1280;
inline constexpr int kReferenceHeight = 720;
inline int Width() { return kReferenceWidth; }
inline int Height() { return kReferenceHeight; }
}  // namespace Screen

/// Reads the current runtime's input state (see InputSystem).
namespace Input {
InputState& State();
glm::vec2 MousePosition();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
int TouchCount();
const Touch& GetTouch(int index);
bool GetKey(Key key);
bool GetKeyDown(Key key);
bool GetKeyUp(Key key);
const std::string& InputString();
/// Desktop builds read the mouse, phone builds touches.
bool TouchSupported();
}  // namespace Input

}  // namespace Engine
