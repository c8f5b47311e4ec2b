#pragma once

#include "engine/input/Input.h"

#include <vector>

union SDL_Event;

namespace Engine {

/// Where the reference screen sits inside a window: scaled to fit and centred (letter-boxed).
struct Viewport {
  int windowWidth = Screen::kReferenceWidth;
  int windowHeight = Screen::kReferenceHeight;
  float scale = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  static Viewport Fit(int windowWidth, int windowHeight, int width = Screen::kReferenceWidth,
                      int height = Screen::kReferenceHeight);
  /// Window pixel (origin top-left, y down) to reference-screen pixel (origin bottom-left, y up).
  glm::vec2 WindowToScreen(float x, float y) const;
};

/// Turns one SDL event into input events on the reference screen; returns false for events that
/// are not input.
bool TranslateSdlEvent(const SDL_Event& event, const Viewport& viewport, std::vector<InputEvent>& out);

}  // namespace Engine
