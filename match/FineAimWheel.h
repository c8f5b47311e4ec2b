#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <vector>

namespace BallPoolCore::Pool {
class Ball;
class BasePoolCue;
}  // namespace BallPoolCore::Pool

namespace Engine {
class RectTransform;
}

/// Aiming finer than the table's drag, for the local player's turn:
/// - the wheel (a vertical strip beside the table): dragging it turns the cue by
///   `degreesPerPixel` for every pixel moved along it, whatever the speed of the drag;
/// - the arrow keys: one step of `degreesPerPixel` a press (`coarseDegrees` with Shift), held
///   keys repeat every frame after `repeatDelay`;
/// - a tap on an object ball: the cue turns to send that ball straight along the line from the
///   cue ball (aimed at its centre), and the guide shows the shot.
/// Each turn redraws the guide (BasePoolCue::HandleRotate), so it stays exact.
class FineAimWheel : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IDragHandler {
 public:
  float degreesPerPixel = 0.05f;
  float coarseDegrees = 1.0f;
  float repeatDelay = 0.3f;
  /// A press and release closer than this (pixels) and quicker than `tapSeconds` is a tap.
  float tapPixels = 8.0f;
  float tapSeconds = 0.35f;
  /// The ridges drawn on the wheel: they roll with the drag.
  std::vector<Engine::Ref<Engine::RectTransform>> ridges;
  float ridgeSpacing = 30.0f;
  Engine::Ref<Engine::Text> label;

  void Start() override;
  void Update() override;
  uint32_t FrameHooks() const override { return kUpdate; }
  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnDrag(Engine::PointerEventData& eventData) override;

  /// The local player's cue when he may aim now (his turn, nothing rolling, input on), or null.
  static BallPoolCore::Pool::BasePoolCue* AimableCue();
  /// Turns the aimable cue by `degrees` about the vertical and redraws the guide; false when
  /// there is no cue to turn.
  static bool Turn(float degrees);
  /// Aims the aimable cue at `ball`'s centre; false when there is no cue or no ball.
  static bool AimAt(const BallPoolCore::Pool::Ball* ball);
  /// The object ball (not the cue ball) drawn under a screen point, or null.
  static BallPoolCore::Pool::Ball* BallAt(glm::vec2 screenPoint);

 private:
  void RollRidges(float pixels);
  void ReadKeys();
  void ReadTap();

  float rolled_ = 0.0f;
  float lastY_ = 0.0f;
  float heldFor_ = 0.0f;
  bool pressOnTable_ = false;
  glm::vec2 pressAt_{0.0f};
  double pressTime_ = 0.0;
};
