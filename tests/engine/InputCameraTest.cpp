/*
 * Checks how queued input events turn into per-frame state, and how points convert between window,
 * screen and world. Input tests queue events first and then run a frame, because the state they
 * read is that of the latest frame. The viewport and camera tests work with a screen of 1280 by
 * 720 whose y axis points up.
 */
#include "engine/camera/Camera.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"

#include <gtest/gtest.h>

namespace {

using Engine::InputEvent;

// Makes an event with a kind and a position and leaves the other fields at their defaults. It
// serves for touches as well as the mouse.
InputEvent Pointer(InputEvent::Kind kind, float x, float y) {
  InputEvent e;
  e.kind = kind;
  e.position = {x, y};
  return e;
}

TEST(Input, PressAndReleaseShowForExactlyOneFrameEach) {
  Engine::Runtime runtime;
  auto& input = Engine::InputSystem::Get();
  input.Queue(Pointer(InputEvent::Kind::PointerDown, 100, 200));
  InputEvent key;
  key.kind = InputEvent::Kind::KeyDown;
  key.key = Engine::Key::E;
  input.Queue(key);
  runtime.Frame(1.0 / 60);
  EXPECT_TRUE(Engine::Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Engine::Input::GetMouseButton(0));
  EXPECT_TRUE(Engine::Input::GetKeyDown(Engine::Key::E));
  EXPECT_EQ(Engine::Input::MousePosition(), glm::vec2(100, 200));

  // A move without a new press: the button must stay held, but the "down" edge of the frame before
  // has to be gone.
  input.Queue(Pointer(InputEvent::Kind::PointerMove, 120, 180));
  runtime.Frame(1.0 / 60);
  EXPECT_FALSE(Engine::Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Engine::Input::GetMouseButton(0));
  EXPECT_FALSE(Engine::Input::GetKeyDown(Engine::Key::E));
  EXPECT_TRUE(Engine::Input::GetKey(Engine::Key::E));
  EXPECT_EQ(Engine::Input::MousePosition(), glm::vec2(120, 180));

  input.Queue(Pointer(InputEvent::Kind::PointerUp, 120, 180));
  runtime.Frame(1.0 / 60);
  EXPECT_TRUE(Engine::Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Engine::Input::GetMouseButton(0));
  // An empty frame is enough to clear the release edge.
  runtime.Frame(1.0 / 60);
  EXPECT_FALSE(Engine::Input::GetMouseButtonUp(0));
}

TEST(Input, TouchesGoThroughTheirPhases) {
  Engine::Runtime runtime;
  auto& input = Engine::InputSystem::Get();
  InputEvent down = Pointer(InputEvent::Kind::TouchDown, 10, 10);
  input.Queue(down);
  runtime.Frame(1.0 / 60);
  ASSERT_EQ(Engine::Input::TouchCount(), 1);
  EXPECT_EQ(Engine::Input::GetTouch(0).phase, Engine::TouchPhase::Began);
  // With no event in this frame, a touch that has begun must become stationary by itself.
  runtime.Frame(1.0 / 60);
  EXPECT_EQ(Engine::Input::GetTouch(0).phase, Engine::TouchPhase::Stationary);
  input.Queue(Pointer(InputEvent::Kind::TouchMove, 15, 12));
  runtime.Frame(1.0 / 60);
  EXPECT_EQ(Engine::Input::GetTouch(0).phase, Engine::TouchPhase::Moved);
  // The change since the last position: (15, 12) minus (10, 10).
  EXPECT_EQ(Engine::Input::GetTouch(0).deltaPosition, glm::vec2(5, 2));
  input.Queue(Pointer(InputEvent::Kind::TouchUp, 15, 12));
  runtime.Frame(1.0 / 60);
  // A lifted touch stays listed for one frame so that game code can see it end; the next frame
  // drops it.
  EXPECT_EQ(Engine::Input::GetTouch(0).phase, Engine::TouchPhase::Ended);
  runtime.Frame(1.0 / 60);
  EXPECT_EQ(Engine::Input::TouchCount(), 0);
  EXPECT_THROW(Engine::Input::GetTouch(0), std::out_of_range);
}

TEST(Viewport, LetterBoxesTheReferenceScreenAndFlipsY) {
  // The smaller of 2560/1280 = 2 and 1080/720 = 1.5 wins, so the picture is 1920 wide and each bar
  // takes 320.
  const auto wide = Engine::Viewport::Fit(2560, 1080);  // wider than 16:9: bars left and right
  EXPECT_FLOAT_EQ(wide.scale, 1.5f);
  EXPECT_FLOAT_EQ(wide.offsetX, (2560 - 1920) / 2.0f);
  // Removes the bar before scaling: (1280 - 320) / 1.5 = 640.
  const glm::vec2 centre = wide.WindowToScreen(1280, 540);
  EXPECT_FLOAT_EQ(centre.x, 640);
  EXPECT_FLOAT_EQ(centre.y, 360);
  // Window y counts down from the top, screen y up from the bottom, so the picture's top edge maps
  // to 720.
  const glm::vec2 topLeft = wide.WindowToScreen(wide.offsetX, 0);
  EXPECT_FLOAT_EQ(topLeft.x, 0);
  EXPECT_FLOAT_EQ(topLeft.y, 720);
}

TEST(Camera, TopDownCameraConvertsBothWays) {
  Engine::Runtime runtime;
  auto* object = runtime.NewGameObject("Main Camera");
  object->SetTag("MainCamera");
  auto* camera = object->AddComponent<Engine::Camera>();
  // The size is half the visible height: 14.4 units over 720 pixels.
  camera->orthographicSize = 7.2f;  // 720 px tall -> 50 px per unit
  object->GetTransform().SetPosition({0, 30, 0});
  // Looking straight down with the table's long axis (z) across the screen.
  object->GetTransform().SetRotation(Engine::Math::LookRotation({0, -1, 0}, {-1, 0, 0}));
  ASSERT_EQ(Engine::Camera::Main(), camera);
  // Two units along z at 50 pixels each give 100 pixels off centre. The third value is depth along
  // the view, 30 - 0.28 = 29.72.
  const glm::vec3 screen = camera->WorldToScreenPoint({0, 0.28f, 2});
  EXPECT_NEAR(screen.x, 640 + 100, 1e-3);  // +z is to the right
  EXPECT_NEAR(screen.y, 360, 1e-3);
  EXPECT_NEAR(screen.z, 29.72f, 1e-3);
  // The depth in `screen.z` is what lets the way back recover the height as well as the place on
  // the table.
  const glm::vec3 back = camera->ScreenToWorldPoint(screen);
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.y, 0.28f, 1e-4);
  EXPECT_NEAR(back.z, 2, 1e-4);
}

}  // namespace
