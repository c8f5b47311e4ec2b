#pragma once

#include "engine/render/Renderer.h"

#include <glm/glm.hpp>

#include <memory>

namespace Engine {

class PixelTexture;

/// A pool ball seen from above, drawn from its 3D orientation (its transform's world rotation),
/// so that the band and the numbers turn as it rolls.
///
/// The pattern in the ball's own axes: a stripe ball's band covers latitudes within 42 degrees of
/// the equator around local x (|x| <= sin 42 deg); the number sits in a white disc at local +y
/// and again at -y, reading along the band with its top toward local +x. So a ball at rest
/// (identity rotation) under a camera looking down with the screen's up along world +x shows
/// its number upright in the middle and its band running across the screen. The disc and the
/// number are large for a real ball, so that the number reads at table size (a ball 22 pixels
/// across shows digits 10 pixels tall, two-digit numbers narrowed to fit the disc, which the band surrounds).
///
/// The ball is drawn pixel by pixel into a picture of its own: each pixel's point on the sphere
/// is turned back into the ball's axes to find band, disc and number, with edges antialiased by
/// their distance in pixels, then lit by a light fixed in screen space (a soft shade toward the
/// bottom-right and a highlight at the top-left that stay put as the ball rolls under them). The
/// picture is redrawn only when the ball turns, moves by a part of a pixel or changes its look.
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
  /// The number's picture for a ball of `r` output pixels (cached by the painter).
  std::shared_ptr<PixelTexture> NumberPixels(Painter& painter, float r) const;
};

}  // namespace Engine
