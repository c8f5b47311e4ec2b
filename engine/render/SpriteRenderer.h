#pragma once

#include "engine/render/Renderer.h"

#include <glm/glm.hpp>

#include <string>

namespace Engine {

/// A flat marker at its object's position, drawn over the table (the ghost-ball marker, the
/// ball-in-hand marker). `sprite` names a built-in shape or a picture resource. Markers face the
/// camera whatever their object's rotation (a marker under a rolled ball stays readable); the
/// cue shapes instead lie along the object's local -z, starting at its position.
///
/// Built-in shapes: "circle", "ring" (an outline with a faint fill), "hand" (a move marker: ring
/// and four arrows), "diamond" (a rail sight), "cue_classic", "cue_carbon", "cue_gold".
class SpriteRenderer : public Renderer {
 public:
  std::string sprite = "circle";
  glm::vec4 color{1.0f};
  /// Diameter (a cue's length) in the object's units: times its world scale in world units.
  float size = 1.0f;

  void DrawShadow(WorldView& view) override;
  void Draw(WorldView& view) override;
  uint64_t VisualHash() const override;
};

}  // namespace Engine
