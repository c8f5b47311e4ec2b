#pragma once

#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Texture;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
enum class ImageShape { Rectangle, Ellipse };

/// A picture or a flat shape filling its rectangle, tinted by `color`. With a `sprite` (a picture
/// resource path, loaded when first drawn) or a texture given in code (a downloaded picture) it
/// draws the picture; otherwise a rectangle with rounded corners (`cornerRadius` in pixels), or
/// an ellipse. `Filled` images show only `fillAmount` of themselves (progress bars).
class Image : public Graphic {
 public:
  std::string sprite;
  float cornerRadius = 0.0f;
  ImageShape shape = ImageShape::Rectangle;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// 0 fills from the left (bottom), 1 from the right (top).
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  /// Keeps the picture's proportions, centred in the rectangle.
  bool preserveAspect = false;

  /// Shows `texture` (nullptr: back to the flat shape); forgets `sprite`.
  void SetTexture(std::shared_ptr<Texture> texture);
  /// The picture shown now (loaded from `sprite` at the last draw, or set in code).
  std::shared_ptr<Texture> GetTexture() const { return texture_; }

  void Draw(Painter& painter, const UiNode& node) override;
  bool DescribeLook(VisualHasher& hash) const override;
  /// True when the image is drawn as an opaque, flat, unrounded rectangle over its whole
  /// rectangle (no picture, no partial fill).
  bool CoversItsRectOpaquely() const;

 private:
  std::shared_ptr<Texture> texture_;
  std::string loadedSprite_;
};

}  // namespace Engine
