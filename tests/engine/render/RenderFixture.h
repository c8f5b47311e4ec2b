#pragma once

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace RenderTest {

/// An XRGB8888 pixel as 0xRRGGBB.
inline uint32_t PixelAt(SDL_Surface* s, int x, int y) {
  return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0x00ffffffu;
}
inline int Channel(uint32_t pixel, int shift) {
  return static_cast<int>((pixel >> shift) & 0xffu);
}
/// The largest channel difference.
inline int Difference(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
  return d;
}

}  // namespace RenderTest

/// A runtime drawing offscreen at half the reference size (640 x 360, so one output pixel is two
/// reference pixels), with a camera looking down like the table's: screen up is world +x, screen
/// right is world -z.
class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  void SetUp() override {
    runtime_ = std::make_unique<Engine::Runtime>();
    target_ = std::make_shared<Engine::OffscreenTarget>(kWidth, kHeight);
    Engine::RenderSystem::Get().SetTarget(target_);
  }
  void TearDown() override {
    runtime_.reset();
    target_.reset();
  }

  /// A main camera 2 units (half the screen's height) across: 180 reference pixels per unit.
  Engine::Camera* AddCamera(glm::vec4 background = {0.1f, 0.2f, 0.3f, 1.0f}) {
    Engine::GameObject* eye = runtime_->NewGameObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    eye->GetTransform().SetRotation(Engine::Math::Euler(90.0f, 90.0f, 0.0f));
    auto* camera = eye->AddComponent<Engine::Camera>();
    camera->orthographicSize = 2.0f;
    camera->backgroundColor = background;
    return camera;
  }

  /// Draws a frame and returns the surface.
  SDL_Surface* Draw() {
    Engine::RenderSystem::Get().DrawFrame();
    target_->EndFrame();
    return target_->Surface();
  }

  /// The output pixel under a reference-screen point.
  uint32_t PixelAtScreen(glm::vec2 p) {
    return RenderTest::PixelAt(target_->Surface(), static_cast<int>(p.x * 0.5f),
                               static_cast<int>((720.0f - p.y) * 0.5f));
  }
  /// A world point's pixel, through the main camera.
  uint32_t PixelAtWorld(glm::vec3 p) {
    const glm::vec3 s = Engine::Camera::Main()->WorldToScreenPoint(p);
    return PixelAtScreen({s.x, s.y});
  }

  std::unique_ptr<Engine::Runtime> runtime_;
  std::shared_ptr<Engine::OffscreenTarget> target_;
};
