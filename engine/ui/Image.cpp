/*
 * Draws an image as a picture or a flat shape, and describes its look so that a kept picture of it
 * can be reused. Draw first brings the texture in line with `sprite`, then cuts the rectangle down
 * for a partial fill, and last picks the painter call that suits the shape. Axis-aligned shapes go
 * to the painter's ready-made calls, while turned ones become polygons.
 */
#include "engine/ui/Image.h"

#include "engine/core/Log.h"
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

namespace {

/// Outline of a rounded rectangle (or an ellipse) in local space, counter-clockwise.
std::vector<glm::vec2> ShapeOutline(const UiRect& r, ImageShape shape, float radius) {
  std::vector<glm::vec2> points;
  constexpr float kPi = 3.14159265358979f;
  if (shape == ImageShape::Ellipse) {
    constexpr int kSegments = 48;
    const glm::vec2 c = r.Center(), half = r.Size() * 0.5f;
    // Stops short of the full turn, so the first point is not repeated at the end.
    for (int i = 0; i < kSegments; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / kSegments;
      points.push_back(c + half * glm::vec2(std::cos(a), std::sin(a)));
    }
    return points;
  }
  if (radius <= 0.5f) return {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  constexpr int kArc = 8;
  // Starts at the bottom right, matching arcs that start at -90 degrees: corner 0 sweeps -90 to 0,
  // corner 1 sweeps 0 to 90, and so on round.
  const glm::vec2 centres[4] = {{r.max.x - radius, r.min.y + radius},
                                {r.max.x - radius, r.max.y - radius},
                                {r.min.x + radius, r.max.y - radius},
                                {r.min.x + radius, r.min.y + radius}};
  for (int corner = 0; corner < 4; ++corner) {
    const float start = -0.5f * kPi + 0.5f * kPi * static_cast<float>(corner);
    // Both ends of each arc are included, since the straight edges run between them: 9 points per
    // corner, 36 in all.
    for (int i = 0; i <= kArc; ++i) {
      const float a = start + 0.5f * kPi * static_cast<float>(i) / kArc;
      points.push_back(centres[corner] + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
  }
  return points;
}

}  // namespace

void Image::SetTexture(std::shared_ptr<Texture> texture) {
  texture_ = std::move(texture);
  // Both names are emptied together; if they differed, the next Draw would replace the texture
  // given here.
  sprite.clear();
  loadedSprite_.clear();
}

bool Image::DescribeLook(VisualHasher& hash) const {
  DescribeColor(hash);
  // Both names go in, so a new `sprite` changes the hash even before Draw has loaded it.
  hash.AddText(sprite).AddText(loadedSprite_).Add(texture_.get()).Add(cornerRadius).Add(shape).Add(type);
  hash.Add(fillMethod).Add(fillOrigin).Add(fillAmount).Add(preserveAspect);
  return true;
}

bool Image::CoversItsRectOpaquely() const {
  const bool full = type == ImageType::Simple || fillAmount >= 1.0f;
  // `sprite` is tested as well as the texture, because a named picture has no texture until its
  // first draw.
  return !texture_ && sprite.empty() && shape == ImageShape::Rectangle && full && cornerRadius <= 0.5f &&
         DrawColor().w >= 1.0f;
}

void Image::Draw(Painter& painter, const UiNode& node) {
  if (sprite != loadedSprite_) {
    texture_ = sprite.empty() ? nullptr : painter.LoadTexture(sprite);
    // Recorded whatever the load returned, so the painter is asked once per change of name and not
    // on every draw.
    loadedSprite_ = sprite;
  }
  const glm::vec4 c = DrawColor();
  if (c.w <= 0.0f) return;

  UiRect full = node.local;
  UiRect part = full;
  if (type == ImageType::Filled) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    // For a width running from 100 to 300 and an amount of 0.25 the length is 50: origin 0 keeps
    // 100 to 150, any other keeps 250 to 300.
    const float length = full.Size()[axis] * amount;
    if (fillOrigin == 0) {
      part.max[axis] = full.min[axis] + length;
    } else {
      part.min[axis] = full.max[axis] - length;
    }
  }

  const glm::vec2 scale = node.toScreen.Scale();
  if (scale.x * part.Width() < 0.01f || scale.y * part.Height() < 0.01f) return;  // scaled or sized to nothing
  if (texture_) {
    UiRect pic = full;
    if (preserveAspect && texture_->Width() > 0 && texture_->Height() > 0) {
      const float aspect = static_cast<float>(texture_->Width()) / static_cast<float>(texture_->Height());
      glm::vec2 size = full.Size();
      // A square picture in a 200 x 100 rectangle: 2 is greater than 1, so the width shrinks to
      // 100 and the picture sits centred.
      if (size.x / std::max(size.y, 1e-6f) > aspect) {
        size.x = size.y * aspect;
      } else {
        size.y = size.x / aspect;
      }
      pic = {full.Center() - size * 0.5f, full.Center() + size * 0.5f};
    }
    // A partly filled picture is laid out over the full rectangle and clipped, so it is revealed
    // and not squeezed.
    const bool clipped = part != full;
    if (clipped) {
      const UiRect clip = UiNode{node.toScreen, part}.ScreenRect();
      painter.PushClip(clip.min, clip.max);
    }
    if (node.toScreen.IsAxisAligned()) {
      const UiRect r = UiNode{node.toScreen, pic}.ScreenRect();
      painter.Image(*texture_, r.min, r.max, c);
    } else {
      // The painter takes an upright box plus an angle, so only the centre is transformed and the
      // size is merely scaled.
      const glm::vec2 centre = node.toScreen.Apply(pic.Center());
      const glm::vec2 half = pic.Size() * scale * 0.5f;
      painter.Image(*texture_, centre - half, centre + half, c, node.toScreen.Degrees());
    }
    if (clipped) painter.PopClip();
    return;
  }

  // Limited by the filled part, not the full rectangle: a part of 40 x 12 with a corner radius of
  // 10 gets 6.
  const float maxRadius = 0.5f * std::min(part.Width(), part.Height());
  const float radius = std::clamp(cornerRadius, 0.0f, std::max(maxRadius, 0.0f));
  if (node.toScreen.IsAxisAligned()) {
    const UiRect r = UiNode{node.toScreen, part}.ScreenRect();
    if (shape == ImageShape::Ellipse) {
      if (std::abs(r.Width() - r.Height()) < 0.5f) {
        painter.FillCircle(r.Center(), 0.5f * r.Width(), c);
      } else {
        painter.FillEllipse(r.min, r.max, c);
      }
    } else if (radius > 0.5f) {
      // The smaller scale keeps the corners circular and within the shorter side when the two axes
      // are scaled differently.
      painter.FillRoundedRect(r.min, r.max, radius * std::min(scale.x, scale.y), c);
    } else {
      painter.FillRect(r.min, r.max, c);
    }
    return;
  }
  // Built in local space and then transformed point by point, so the outline follows the rotation.
  std::vector<glm::vec2> points = ShapeOutline(part, shape, radius);
  for (auto& p : points) p = node.toScreen.Apply(p);
  painter.FillPolygon(points, c);
}

}  // namespace Engine
