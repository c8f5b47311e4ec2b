#pragma once

#include "engine/render/Renderer.h"

#include <glm/glm.hpp>

namespace Engine {

/// A pool ball seen from above, drawn from its 3D orientation (its transform's world rotation),
/// so that the band and the numbers turn as it rolls.
///
/// The pattern in the ball's own axes: a stripe ball's band covers latitudes within 25 degrees of
/// the equator around local x (|x| <= sin 25 deg); the number sits in a white disc at local +y
/// and again at -y, reading along the band with its top toward local +x. So a ball at rest
/// (identity rotation) under a camera looking down with the screen's up along world +x shows
/// its number upright in the middle and its band running across the screen.
///
/// The band and the discs are drawn by projection: their outlines are sampled as points on the
/// unit sphere, turned by the rotation, cut where they pass behind the visible hemisphere, and
/// the visible parts filled; shading, highlight and shadow are pictures cached per size.
class SphereRenderer : public Renderer {
 public:
  glm::vec4 color{1.0f};  ///< the ball's colour (the band's on a stripe ball)
  bool stripe = false;    ///< a white ball with a band of `color`
  int number = 0;         ///< 0: no number
  glm::vec4 numberColor{0.05f, 0.05f, 0.06f, 1.0f};
  glm::vec4 discColor{0.98f, 0.97f, 0.93f, 1.0f};
  float radius = 0.0f;    ///< world units; 0 takes the SphereCollider's world radius
  bool highlight = true;  ///< shading and a highlight from a light at the top-left
  bool shadow = true;     ///< a soft drop shadow toward the bottom-right

  /// The radius drawn, in world units.
  float WorldRadius() const;

  void DrawShadow(WorldView& view) override;
  void Draw(WorldView& view) override;
  uint64_t VisualHash() const override;

 private:
  /// The radius in output pixels, as both the shadow and the ball use it.
  float OutputRadius(const WorldView& view) const;
};

}  // namespace Engine
