/*
 * Drags the cue ball with queued pointer events during the break and checks where it ends up.
 * Table positions are turned into screen points through the main camera, sent one event per frame,
 * and the ball's x and z are read back. One test covers the limits of the legal area next to
 * another ball, the other a UI control that lies within the ball's grab range. Both end by
 * checking that the shared input flag is on again.
 */
#include "pool/TableFixture.h"

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using BallPoolCore::Pool::BasePlayer;

/// The break: the human has the cue ball in hand behind the head string.
class BallInHand : public TableFixture {
 protected:
  // The vec2 holds x and z, so world.y is depth on the table; the height is that of a resting
  // ball's centre.
  static glm::vec2 Screen(glm::vec2 world) {
    return glm::vec2(Engine::Camera::Main()->WorldToScreenPoint(glm::vec3(world.x, kRadius, world.y)));
  }
  glm::vec2 WhiteXZ() {
    const glm::vec3 p = GetWhite().GetTransform().Position();
    return {p.x, p.z};
  }
  // Runs a frame after queueing, so the ball has reacted before the caller reads it or sends the
  // next event.
  void Pointer(Engine::InputEvent::Kind kind, glm::vec2 at) {
    Engine::InputEvent event;
    event.kind = kind;
    event.position = at;
    Engine::Input::State().Queue(event);
    Frames(1);
  }
};

TEST_F(BallInHand, ASpotThatTheAreaPullsIntoAnotherBallIsRefused) {
  Layout({{2, {1.0f, 5.8f}}}, {-2.0f, 8.0f});
  StartGame();
  ASSERT_FLOAT_EQ(GetWhite().GetConstraint()->zAxis.x, 5.6f) << "the breaker's area starts at the head string";
  const glm::vec2 grip = Screen(WhiteXZ());
  // Zero when the ball still lies where Layout put it.
  const glm::vec2 toScreen = grip - Screen({-2.0f, 8.0f});  // the pointer keeps its grip offset
  Pointer(Engine::InputEvent::Kind::PointerDown, grip);
  // A legal spot: z = 7 is inside the area, and ball 2 is 1.2 away.
  Pointer(Engine::InputEvent::Kind::PointerMove, Screen({1.0f, 7.0f}) + toScreen);
  EXPECT_NEAR(glm::distance(WhiteXZ(), glm::vec2(1.0f, 7.0f)), 0.0f, 1e-3f);
  // In front of the head string: the area would put the ball at z = 5.6, 0.2 from ball 2.
  Pointer(Engine::InputEvent::Kind::PointerMove, Screen({1.0f, 4.5f}) + toScreen);
  EXPECT_NEAR(glm::distance(WhiteXZ(), glm::vec2(1.0f, 7.0f)), 0.0f, 1e-3f) << "stays on its last legal spot";
  // Where the area's edge is free, the ball goes to the edge.
  Pointer(Engine::InputEvent::Kind::PointerMove, Screen({-3.0f, 4.5f}) + toScreen);
  EXPECT_NEAR(glm::distance(WhiteXZ(), glm::vec2(-3.0f, 5.6f)), 0.0f, 1e-3f);
  Pointer(Engine::InputEvent::Kind::PointerUp, Screen({-3.0f, 4.5f}) + toScreen);
  EXPECT_TRUE(BasePlayer::EnableInput);
}

TEST_F(BallInHand, APressOnAControlNearTheCueBallIsTheControls) {
  Layout({{2, {1.0f, 0.0f}}}, {-2.0f, 8.0f});
  StartGame();
  runtime_->NewGameObject("EventSystem")->AddComponent<Engine::EventSystem>();
  Engine::GameObject* canvas = runtime_->NewGameObject("Canvas");
  canvas->AddComponent<Engine::RectTransform>();
  canvas->AddComponent<Engine::Canvas>();
  Engine::GameObject* control = runtime_->NewGameObject("Control");
  control->GetTransform().SetParent(&canvas->GetTransform(), false);
  auto* rect = control->AddComponent<Engine::RectTransform>();
  rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  rect->SetSizeDelta({40.0f, 40.0f});
  // Close enough that the press would otherwise pick up the ball, so the control has to win it.
  const glm::vec2 onControl = Screen(WhiteXZ()) + glm::vec2(60.0f, 0.0f);  // within 100 px of the ball
  rect->SetAnchoredPosition(onControl);
  control->AddComponent<Engine::Image>();
  Frames(1);

  const glm::vec2 before = WhiteXZ();
  Pointer(Engine::InputEvent::Kind::PointerDown, onControl);
  Pointer(Engine::InputEvent::Kind::PointerMove, onControl + glm::vec2(0.0f, 80.0f));
  // Checked before the release, while a drag wrongly begun would still be in progress.
  EXPECT_FALSE(GetWhite()._mouseDown);
  Pointer(Engine::InputEvent::Kind::PointerUp, onControl + glm::vec2(0.0f, 80.0f));
  EXPECT_EQ(WhiteXZ(), before);
  EXPECT_TRUE(BasePlayer::EnableInput);
}

}  // namespace
