#include "engine/render/SphereRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Painter.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBandLatitude = 25.0f * kPi / 180.0f;
constexpr float kDiscSin = 0.5f;  // the number disc's angular radius is 30 degrees
constexpr int kBandColumns = 32;
constexpr int kBandRows = 2;  // two rows keep the band's sides close to the sphere
constexpr int kDiscSegments = 18;
const glm::vec3 kLight = glm::normalize(glm::vec3(-0.45f, 0.55f, 0.70f));  // camera space, toward the light

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

/// The band's points in the ball's axes: columns around local x, rows from -25 to +25 degrees.
const std::array<std::array<glm::vec3, kBandRows + 1>, kBandColumns>& BandPoints() {
  static const auto points = [] {
    std::array<std::array<glm::vec3, kBandRows + 1>, kBandColumns> p{};
    for (int i = 0; i < kBandColumns; ++i) {
      const float theta = 2.0f * kPi * static_cast<float>(i) / kBandColumns;
      for (int j = 0; j <= kBandRows; ++j) {
        const float lat = -kBandLatitude + 2.0f * kBandLatitude * static_cast<float>(j) / kBandRows;
        p[i][j] =
            std::cos(lat) * glm::vec3(0.0f, std::cos(theta), std::sin(theta)) + std::sin(lat) * glm::vec3(1, 0, 0);
      }
    }
    return p;
  }();
  return points;
}

/// A number disc: its pole, its reading axes (right, up) and its rim points, in the ball's axes.
struct Disc {
  glm::vec3 pole;
  glm::vec3 right;
  glm::vec3 up;
  std::array<glm::vec3, kDiscSegments> rim;
};

const std::array<Disc, 2>& Discs() {
  static const auto discs = [] {
    std::array<Disc, 2> d{};
    // Both frames turn the same way about their outward pole, so neither number is mirrored.
    d[0] = Disc{{0, 1, 0}, {0, 0, -1}, {1, 0, 0}, {}};
    d[1] = Disc{{0, -1, 0}, {0, 0, -1}, {-1, 0, 0}, {}};
    const float c = std::sqrt(1.0f - kDiscSin * kDiscSin);
    for (auto& disc : d) {
      for (int i = 0; i < kDiscSegments; ++i) {
        const float theta = 2.0f * kPi * static_cast<float>(i) / kDiscSegments;
        disc.rim[i] = c * disc.pole + kDiscSin * (std::cos(theta) * disc.right + std::sin(theta) * disc.up);
      }
    }
    return d;
  }();
  return discs;
}

/// Fills sphere patches given in camera space (x right, y up, z toward the camera), keeping the
/// part on the visible hemisphere and putting the cuts on the disc's rim.
class PatchFiller {
 public:
  PatchFiller(glm::vec2 centre, float radius) : centre_(centre), radius_(radius) {}

  void Add(std::initializer_list<glm::vec3> polygon) {
    bool anyFront = false;
    bool allFront = true;
    for (const auto& p : polygon) {
      anyFront = anyFront || p.z >= 0.0f;
      allFront = allFront && p.z >= 0.0f;
    }
    if (!anyFront) return;
    clipped_.clear();
    if (allFront) {
      clipped_.assign(polygon.begin(), polygon.end());
    } else {
      const glm::vec3* pts = polygon.begin();
      const size_t n = polygon.size();
      for (size_t i = 0; i < n; ++i) {
        const glm::vec3& a = pts[i];
        const glm::vec3& b = pts[(i + 1) % n];
        if (a.z >= 0.0f) clipped_.push_back(a);
        if ((a.z >= 0.0f) != (b.z >= 0.0f)) clipped_.push_back(RimPoint(a, b));
      }
    }
    for (size_t i = 1; i + 1 < clipped_.size(); ++i) {
      points_.push_back(ToScreen(clipped_[0]));
      points_.push_back(ToScreen(clipped_[i]));
      points_.push_back(ToScreen(clipped_[i + 1]));
    }
  }

  void Fill(Painter& painter, glm::vec4 color) {
    if (points_.empty()) return;
    colors_.assign(points_.size(), color);
    painter.FillTriangles(points_, colors_);
    points_.clear();
  }

  glm::vec2 ToScreen(const glm::vec3& p) const { return centre_ + radius_ * glm::vec2(p.x, p.y); }

 private:
  /// Where edge a-b crosses the silhouette, on the rim. The ends are put in a fixed order so the
  /// two patches sharing the edge get the very same point.
  static glm::vec3 RimPoint(glm::vec3 a, glm::vec3 b) {
    if (a.z > b.z) std::swap(a, b);
    const float t = -a.z / (b.z - a.z);
    glm::vec2 xy = glm::vec2(a) + (glm::vec2(b) - glm::vec2(a)) * t;
    const float length = glm::length(xy);
    if (length > 1e-6f) xy /= length;
    return {xy, 0.0f};
  }

  glm::vec2 centre_;
  float radius_;
  std::vector<glm::vec3> clipped_;
  std::vector<glm::vec2> points_;
  std::vector<glm::vec4> colors_;
};

/// Shading and highlight in one picture: over a colour, darkening by a_s then lightening by a_h
/// equals one blend with alpha 1 - (1 - a_s)(1 - a_h) toward grey a_h / alpha.
void FillShade(uint32_t* pixels, int size, float r) {
  const glm::vec3 half = glm::normalize(kLight + glm::vec3(0, 0, 1));
  const float c = static_cast<float>(size) * 0.5f;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float x = (static_cast<float>(px) + 0.5f - c) / r;
      const float y = -(static_cast<float>(py) + 0.5f - c) / r;
      const float d = std::sqrt(x * x + y * y);
      const float cover = std::clamp(r * (1.0f - d) + 0.5f, 0.0f, 1.0f);
      if (cover <= 0.0f) {
        pixels[py * size + px] = 0;
        continue;
      }
      const float dc = std::min(d, 1.0f);
      const glm::vec3 n(x, y, std::sqrt(std::max(0.0f, 1.0f - dc * dc)));
      const float diffuse = glm::dot(n, kLight);
      const float dark =
          std::clamp(0.42f * Smooth(0.45f, -0.55f, diffuse) + 0.20f * Smooth(0.78f, 1.0f, d), 0.0f, 0.62f);
      const float spot = std::pow(std::max(glm::dot(n, half), 0.0f), 28.0f);
      const float light = std::clamp(0.80f * spot + 0.10f * std::pow(std::max(diffuse, 0.0f), 3.0f), 0.0f, 0.92f);
      const float a = 1.0f - (1.0f - dark) * (1.0f - light);
      const float grey = a > 0.0f ? light / a : 0.0f;
      const auto g = static_cast<uint32_t>(std::lround(grey * 255.0f));
      const auto alpha = static_cast<uint32_t>(std::lround(a * cover * 255.0f));
      pixels[py * size + px] = (alpha << 24) | (g << 16) | (g << 8) | g;
    }
  }
}

void FillShadow(uint32_t* pixels, int size, float r) {
  const float c = static_cast<float>(size) * 0.5f;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float d = std::hypot(static_cast<float>(px) + 0.5f - c, static_cast<float>(py) + 0.5f - c);
      const float a = 0.40f * (1.0f - Smooth(0.55f * r, 1.12f * r + 1.5f, d));
      pixels[py * size + px] = static_cast<uint32_t>(std::lround(a * 255.0f)) << 24;
    }
  }
}

}  // namespace

float SphereRenderer::WorldRadius() const {
  if (radius > 0.0f) return radius;
  if (const auto* collider = GetComponent<SphereCollider>()) return collider->WorldRadius();
  return 0.0f;
}

float SphereRenderer::OutputRadius(const WorldView& view) const {
  // Quarter pixels, so the cached pictures are few.
  return std::round(WorldRadius() * view.pixelsPerUnit * view.painter.PixelScale() * 4.0f) / 4.0f;
}

void SphereRenderer::DrawShadow(WorldView& view) {
  if (!shadow) return;
  Painter& painter = view.painter;
  const float scale = painter.PixelScale();
  const float r = OutputRadius(view);
  if (r <= 0.5f) return;
  const int size = 2 * static_cast<int>(std::ceil(1.12f * r + 3.0f));
  auto picture = painter.ProceduralTexture(fmt::format("sphere-shadow:{}", r), size, size,
                                           [&](uint32_t* pixels) { FillShadow(pixels, size, r); });
  if (!picture) return;
  const float rp = r / scale;
  const glm::vec2 centre =
      painter.SnapToPixel(view.ToScreen(DrawnPose().position) + glm::vec2(0.14f, -0.20f) * rp);
  const float half = static_cast<float>(size) * 0.5f / scale;
  painter.Image(*picture, centre - half, centre + half);
}

void SphereRenderer::Draw(WorldView& view) {
  Painter& painter = view.painter;
  const float scale = painter.PixelScale();
  const float r = OutputRadius(view);
  if (r <= 0.5f) return;
  const float rp = r / scale;
  // Whole output pixels, so the cached pictures and the projected shapes line up.
  const glm::vec2 centre = painter.SnapToPixel(view.ToScreen(DrawnPose().position));
  painter.FillCircle(centre, rp, stripe ? discColor : color);

  // Ball axes to camera space: rows are the camera's right, up and toward-camera axes.
  const glm::mat3 camera = glm::transpose(glm::mat3(view.right, view.up, view.toCamera));
  const glm::mat3 m = camera * glm::mat3_cast(DrawnPose().rotation);
  // A hair inside the rim, so the disc's soft edge is not overdrawn by the hard patch edges.
  PatchFiller filler(centre, std::max(rp - 0.35f / scale, 0.0f));

  if (stripe) {
    const auto& band = BandPoints();
    std::array<std::array<glm::vec3, kBandRows + 1>, kBandColumns> p;
    for (int i = 0; i < kBandColumns; ++i) {
      for (int j = 0; j <= kBandRows; ++j) p[i][j] = m * band[i][j];
    }
    for (int i = 0; i < kBandColumns; ++i) {
      const int k = (i + 1) % kBandColumns;
      for (int j = 0; j < kBandRows; ++j) filler.Add({p[i][j], p[k][j], p[k][j + 1], p[i][j + 1]});
    }
    filler.Fill(painter, color);
  }

  auto shade = [&] {
    if (!highlight) return;
    const int size = 2 * static_cast<int>(std::ceil(r + 1.0f));
    auto picture = painter.ProceduralTexture(fmt::format("sphere-shade:{}", r), size, size,
                                             [&](uint32_t* pixels) { FillShade(pixels, size, r); });
    const float half = static_cast<float>(size) * 0.5f / scale;
    if (picture) painter.Image(*picture, centre - half, centre + half);
  };
  if (number <= 0) {
    shade();
    return;
  }

  struct Facing {
    const Disc* disc;
    glm::vec3 pole;
  };
  std::vector<Facing> shown;
  for (const Disc& disc : Discs()) {
    const glm::vec3 pole = m * disc.pole;
    if (pole.z < -kDiscSin) continue;  // entirely behind
    for (int i = 0; i < kDiscSegments; ++i) {
      filler.Add({pole, m * disc.rim[i], m * disc.rim[(i + 1) % kDiscSegments]});
    }
    shown.push_back({&disc, pole});
  }
  filler.Fill(painter, discColor);

  // The number, mapped onto the disc's tangent plane, so it foreshortens toward the rim and
  // fades out before it would be cut by it.
  TextStyle style;
  style.size = std::max(4.0f, rp * (number >= 10 ? 0.74f : 0.90f));
  style.bold = true;
  style.color = numberColor;
  auto text = painter.TextTexture(std::to_string(number), style);
  if (text && text->Width() > 0 && text->Height() > 0) {
    // Squeezed only if a number would spill far over its disc.
    const float hw = std::min(static_cast<float>(text->Width()) * 0.5f / r, 0.46f);
    const float hh = static_cast<float>(text->Height()) * 0.5f / r;
    for (const Facing& f : shown) {
      const float facing = f.pole.z;
      if (facing < 0.3f) continue;
      const float alpha = Smooth(0.3f, 0.55f, facing) * numberColor.w;
      const Disc& d = *f.disc;
      auto corner = [&](float sx, float sy) {
        return filler.ToScreen(m * glm::normalize(d.pole + sx * hw * d.right + sy * hh * d.up));
      };
      const glm::vec2 tl = corner(-1, 1), tr = corner(1, 1), br = corner(1, -1), bl = corner(-1, -1);
      painter.TexturedTriangles(*text, {tl, tr, br, tl, br, bl}, {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}},
                                glm::vec4(1.0f, 1.0f, 1.0f, alpha));
    }
  }

  shade();
}

uint64_t SphereRenderer::VisualHash() const {
  return VisualHasher()
      .Add(color)
      .Add(stripe)
      .Add(number)
      .Add(numberColor)
      .Add(discColor)
      .Add(radius)
      .Add(highlight)
      .Add(shadow)
      .Value();
}

}  // namespace Engine
