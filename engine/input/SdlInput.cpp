/*
 * Maps SDL mouse, touch, keyboard and text events to the engine's InputEvent values, with
 * positions on the reference screen. Viewport::Fit works out the letter-boxed scale and offsets
 * for a window, and WindowToScreen undoes them for each position. TranslateSdlEvent appends to the
 * caller's list and keeps no state of its own, so the viewport passed in has to match the window's
 * current size.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {

Viewport Viewport::Fit(int windowWidth, int windowHeight, int width, int height) {
  Viewport v;
  v.windowWidth = windowWidth;
  v.windowHeight = windowHeight;
  // The smaller ratio wins, so the whole reference screen fits. A 1920 x 1200 window gives
  // min(1.5, 1.667) = 1.5; the picture is 1920 x 1080, with offsetX 0 and offsetY 60.
  v.scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(width),
                     static_cast<float>(windowHeight) / static_cast<float>(height));
  // A window with a zero side would give scale 0, and WindowToScreen divides by it.
  if (v.scale <= 0.0f) v.scale = 1.0f;
  v.offsetX = (static_cast<float>(windowWidth) - static_cast<float>(width) * v.scale) * 0.5f;
  v.offsetY = (static_cast<float>(windowHeight) - static_cast<float>(height) * v.scale) * 0.5f;
  return v;
}

// Results are not clamped: a point in the letter-box bars lands outside 0..1280 or 0..720. In the
// 1920 x 1200 window, y = 60 is the top edge of the picture and becomes 720, while y = 0 becomes
// 760.
glm::vec2 Viewport::WindowToScreen(float x, float y) const {
  const float sx = (x - offsetX) / scale;
  const float syDown = (y - offsetY) / scale;
  return {sx, static_cast<float>(Screen::kReferenceHeight) - syDown};
}

namespace {

Key MapKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_e:
      return Key::E;
    case SDLK_r:
      return Key::R;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return Key::Shift;
    default:
      return Key::Unknown;
  }
}

// Other buttons give -1, which makes TranslateSdlEvent drop the event.
int MapButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

bool TranslateSdlEvent(const SDL_Event& event, const Viewport& viewport, std::vector<InputEvent>& out) {
  InputEvent e;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) return false;  // the touch events carry it
      e.button = MapButton(event.button.button);
      if (e.button < 0) return false;
      e.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
      e.position = viewport.WindowToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      e.kind = InputEvent::Kind::PointerMove;
      e.position = viewport.WindowToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    // SDL reports finger positions as fractions of the window, so they are scaled to window pixels
    // before the viewport is undone.
    case SDL_FINGERMOTION: {
      // A touch also drives the primary pointer, so mouse-style code works on touch screens.
      const glm::vec2 p = viewport.WindowToScreen(event.tfinger.x * static_cast<float>(viewport.windowWidth),
                                                  event.tfinger.y * static_cast<float>(viewport.windowHeight));
      e.position = p;
      // SDL finger ids are 64 bits wide; keeping the low 31 bits gives an int that is never
      // negative.
      e.button = static_cast<int>(event.tfinger.fingerId & 0x7fffffff);
      e.kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchDown
               : event.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                            : InputEvent::Kind::TouchMove;
      out.push_back(e);
      InputEvent pointer;
      pointer.position = p;
      pointer.kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                     : event.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                                  : InputEvent::Kind::PointerMove;
      out.push_back(pointer);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat of a held key counts as handled but appends nothing, so one press yields one
      // KeyDown.
      if (event.key.repeat) return true;
      e.key = MapKey(event.key.keysym.sym);
      if (e.key == Key::Unknown) return false;
      e.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      break;
    case SDL_TEXTINPUT:
      e.kind = InputEvent::Kind::Text;
      e.text = event.text.text;
      break;
    default:
      return false;
  }
  out.push_back(std::move(e));
  return true;
}

}  // namespace Engine
