#pragma once

#include "framework/effects/Effect.h"

/// Moves the target's local position; with Tran between the reference objects' world positions,
/// with BezierCurve along the path in world space.
class MoveEffect : public Effect {
 public:
  MoveEffect() : Effect("Move Effect Item") {}

 protected:
  void Apply(float p) override;
  void Begin() override;
};

/// Turns the target's local Euler angles (degrees).
class RotationEffect : public Effect {
 public:
  RotationEffect() : Effect("Rotation Effect Item") {}
  /// Each component of the turn is reduced modulo 360 (keeping its sign): no extra full turns.
  bool optimalRotation = false;

 protected:
  void Apply(float p) override;
};

/// Scales the target's local scale.
class ScaleEffect : public Effect {
 public:
  ScaleEffect() : Effect("Scale Effect Item") {}

 protected:
  void Apply(float p) override;
};

/// Only takes its time.
class WaitEffect : public Effect {
 public:
  WaitEffect() : Effect("Wait Effect Item") {}

 protected:
  void Apply(float) override {}
};

/// Recolours the component of kind `m_effectObjType` on the target: a UI graphic (image or text),
/// a world renderer's colour (MeshMat: box, sphere or disc), a text control (TextMesh) or a
/// sprite. The engine has no shadow component: a Shadow step finds nothing and ends at once.
class ColorEffect : public Effect {
 public:
  ColorEffect() : Effect("Color Effect Item") {}

 protected:
  void Apply(float p) override;
  bool CanRun() const override;

 private:
  glm::vec4* ColorOf() const;
};
