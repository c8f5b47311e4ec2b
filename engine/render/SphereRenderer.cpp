#include "engine/render/SphereRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Painter.h"
#include "engine/render/PixelTexture.h"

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
const float kBandSin = std::sin(42.0f * kPi / 180.0f);
constexpr float kDiscSin = 0.64f;           // the number disc's angular radius is about 40 degrees
const float kDiscCos = std::sqrt(1.0f - kDiscSin * kDiscSin);
constexpr float kNumberHeight = 0.92f;      // the digits' ink height, in ball radii
constexpr float kNumberMaxWidth = 0.90f;     // wider numbers are narrowed to this
const glm::vec3 kLight = glm::normalize(glm::vec3(-0.45f, 0.55f, 0.70f));  // camera space, toward the light

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

/// The digits' ink box in a text picture, and how it maps onto a disc's reading axes.
struct NumberLayout {
  const PixelTexture* pixels = nullptr;
  glm::vec2 centre{0.0f};  // of the ink, in picture pixels
  glm::vec2 scale{1.0f};   // picture pixels per ball radius along right and up
};

/// Rows and columns holding ink (more than a faint fringe), as min corner and size; zero size without.
glm::vec4 InkBox(const PixelTexture& text) {
  int x0 = text.Width(), y0 = text.Height(), x1 = -1, y1 = -1;
  for (int y = 0; y < text.Height(); ++y) {
    for (int x = 0; x < text.Width(); ++x) {
      if ((text.PixelAt(x, y) >> 24) < 96) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < x0) return glm::vec4(0.0f);
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
          static_cast<float>(y1 - y0 + 1)};
}

/// Coverage (0..1) of the picture's ink at a point in picture pixels, bilinear.
float InkAt(const PixelTexture& text, glm::vec2 p) {
  const float fx = p.x - 0.5f;
  const float fy = p.y - 0.5f;
  const int x = static_cast<int>(std::floor(fx));
  const int y = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x);
  const float ty = fy - static_cast<float>(y);
  auto at = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= text.Width() || py >= text.Height()) return 0.0f;
    return static_cast<float>(text.PixelAt(px, py) >> 24) / 255.0f;
  };
  return (at(x, y) * (1 - tx) + at(x + 1, y) * tx) * (1 - ty) + (at(x, y + 1) * (1 - tx) + at(x + 1, y + 1) * tx) * ty;
}

struct BallLook {
  glm::vec3 color;
  glm::vec3 disc;
  glm::vec3 ink;
  float inkAlpha;
  bool stripe;
  bool numbered;  // a plain ball (the cue ball) has no discs
  bool lit;
};

/// The ball, pixel by pixel, into a picture of `size` x `size` whose centre is `offset` output
/// pixels (x right, y down) from the ball's centre. `m` turns the ball's axes into camera space.
void FillBall(uint32_t* pixels, int size, float r, glm::vec2 offset, const glm::mat3& m, const BallLook& look,
              const NumberLayout& number) {
  const glm::vec3 half = glm::normalize(kLight + glm::vec3(0, 0, 1));
  // Camera-space normal n -> ball axes: p = transpose(m) n, so p.x = dot(m[0], n) and so on.
  const glm::vec3 ax = glm::vec3(m[0][0], m[0][1], m[0][2]);
  const glm::vec3 ay = glm::vec3(m[1][0], m[1][1], m[1][2]);
  const glm::vec3 az = glm::vec3(m[2][0], m[2][1], m[2][2]);
  // Which way each disc faces, for fading a number that turns toward the rim.
  const float facing[2] = {ay.z, -ay.z};
  const float c = static_cast<float>(size) * 0.5f;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      uint32_t& out = pixels[py * size + px];
      const float x = (static_cast<float>(px) + 0.5f - c + offset.x) / r;
      const float y = -(static_cast<float>(py) + 0.5f - c + offset.y) / r;
      const float d2 = x * x + y * y;
      const float d = std::sqrt(d2);
      const float cover = std::clamp(r * (1.0f - d) + 0.5f, 0.0f, 1.0f);
      if (cover <= 0.0f) {
        out = 0;
        continue;
      }
      const float nz = std::sqrt(std::max(0.0f, 1.0f - std::min(d2, 1.0f)));
      const glm::vec3 n(x, y, nz);
      // How fast a ball-axis coordinate changes per pixel here, for edges one pixel soft.
      const float slope = 1.0f / std::max(nz, 0.08f);
      auto perPixel = [&](const glm::vec3& axis) {
        const float gx = axis.x - axis.z * x * slope;
        const float gy = axis.y - axis.z * y * slope;
        return std::max(std::sqrt(gx * gx + gy * gy) / r, 1e-4f);
      };
      const glm::vec3 p(glm::dot(ax, n), glm::dot(ay, n), glm::dot(az, n));

      glm::vec3 colour = look.stripe ? look.disc : look.color;
      if (look.stripe) {
        const float band = std::clamp(0.5f + (kBandSin - std::abs(p.x)) / perPixel(ax), 0.0f, 1.0f);
        colour = glm::mix(colour, look.color, band);
      }
      const float gy = perPixel(ay);
      for (int k = 0; k < (look.numbered ? 2 : 0); ++k) {
        const float along = k == 0 ? p.y : -p.y;  // toward this disc's pole
        if (along <= 0.0f) continue;
        const float disc = std::clamp(0.5f + (along - kDiscCos) / gy, 0.0f, 1.0f);
        colour = glm::mix(colour, look.disc, disc);
        if (!number.pixels) continue;
        // The number lies on the disc as seen straight down its pole: reading right is the
        // ball's -z, reading up +x on the +y disc and -x on the -y one.
        const glm::vec2 reading(-p.z, k == 0 ? p.x : -p.x);
        const glm::vec2 at = number.centre + glm::vec2(reading.x, -reading.y) * number.scale;
        const float ink = InkAt(*number.pixels, at) * look.inkAlpha * Smooth(0.2f, 0.45f, facing[k]);
        colour = glm::mix(colour, look.ink, ink);
      }

      if (look.lit) {
        const float diffuse = glm::dot(n, kLight);
        const float dark = std::clamp(0.42f * Smooth(0.45f, -0.55f, diffuse) + 0.20f * Smooth(0.78f, 1.0f, d), 0.0f,
                                      0.62f);
        const float spot = std::pow(std::max(glm::dot(n, half), 0.0f), 28.0f);
        const float light = std::clamp(0.80f * spot + 0.10f * std::pow(std::max(diffuse, 0.0f), 3.0f), 0.0f, 0.92f);
        colour = colour * (1.0f - dark) * (1.0f - light) + glm::vec3(light);
      }
      const auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
      out = (byte(cover) << 24) | (byte(colour.x) << 16) | (byte(colour.y) << 8) | byte(colour.z);
    }
  }
}

void FillShadow(uint32_t* pixels, int size, float r) {
  const float c = static_cast<float>(size) * 0.5f;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float d = std::hypot(static_cast<float>(px) + 0.5f - c, static_cast<float>(py) + 0.5f - c);
      const float a = 0.55f * (1.0f - Smooth(0.35f * r, 1.2f * r + 1.5f, d));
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

std::shared_ptr<PixelTexture> SphereRenderer::NumberPixels(Painter& painter, float r) const {
  // Digits are about 0.72 of the font's size; one correction makes the ink the height wanted.
  const std::string text = std::to_string(number);
  const float wanted = kNumberHeight * r;
  int fontPixels = std::max(4, static_cast<int>(std::lround(wanted / 0.72f)));
  auto pixels = painter.TextPixels(text, fontPixels, true);
  if (!pixels) return nullptr;
  const float ink = InkBox(*pixels).w;
  if (ink > 0.0f && std::abs(ink - wanted) > 0.75f) {
    fontPixels = std::max(4, static_cast<int>(std::lround(static_cast<float>(fontPixels) * wanted / ink)));
    if (auto again = painter.TextPixels(text, fontPixels, true)) pixels = again;
  }
  return pixels;
}

void SphereRenderer::DrawShadow(WorldView& view) {
  if (!shadow) return;
  Painter& painter = view.painter;
  const float scale = painter.PixelScale();
  const float r = OutputRadius(view);
  if (r <= 0.5f) return;
  const int size = 2 * static_cast<int>(std::ceil(1.2f * r + 3.0f));
  auto picture = painter.ProceduralTexture(fmt::format("sphere-shadow2:{}", r), size, size,
                                           [&](uint32_t* pixels) { FillShadow(pixels, size, r); });
  if (!picture) return;
  const float rp = r / scale;
  // Cast by the same top-left light that lights the ball.
  const glm::vec2 centre =
      painter.SnapToPixel(view.ToScreen(DrawnPose().position) + glm::vec2(0.20f, -0.28f) * rp);
  const float half = static_cast<float>(size) * 0.5f / scale;
  painter.Image(*picture, centre - half, centre + half);
}

void SphereRenderer::Draw(WorldView& view) {
  Painter& painter = view.painter;
  const float scale = painter.PixelScale();
  const float r = WorldRadius() * view.pixelsPerUnit * scale;
  if (r <= 0.5f) return;
  const Rigidbody::Pose pose = DrawnPose();
  const glm::vec2 exact = view.ToScreen(pose.position);
  // The picture sits on whole output pixels; the ball inside it keeps its exact place, so a
  // slow roll moves smoothly rather than a pixel at a time.
  const glm::vec2 snapped = painter.SnapToPixel(exact);
  const glm::vec2 offset = glm::vec2(snapped.x - exact.x, exact.y - snapped.y) * scale;  // x right, y down
  const int size = 2 * static_cast<int>(std::ceil(r + 2.0f));

  // Ball axes to camera space: rows are the camera's right, up and toward-camera axes.
  const glm::mat3 camera = glm::transpose(glm::mat3(view.right, view.up, view.toCamera));
  const glm::mat3 m = camera * glm::mat3_cast(pose.rotation);

  NumberLayout layout;
  std::shared_ptr<PixelTexture> numberPixels = number > 0 ? NumberPixels(painter, r) : nullptr;
  if (numberPixels) {
    const glm::vec4 box = InkBox(*numberPixels);
    if (box.z > 0.0f && box.w > 0.0f) {
      layout.pixels = numberPixels.get();
      layout.centre = glm::vec2(box.x + 0.5f * box.z, box.y + 0.5f * box.w);
      const float up = box.w / kNumberHeight;
      layout.scale = glm::vec2(std::max(up, box.z / kNumberMaxWidth), up);
    }
  }
  const BallLook look{glm::vec3(color), glm::vec3(discColor), glm::vec3(numberColor), numberColor.w, stripe, number > 0, highlight};

  const uint64_t version = VisualHasher()
                               .Add(VisualHash())
                               .Add(r)
                               .Add(offset)
                               .Add(m)
                               .Add(reinterpret_cast<uintptr_t>(layout.pixels))
                               .Value();
  auto picture = painter.RefilledTexture(InstanceId(), version, size, size, [&](uint32_t* pixels) {
    FillBall(pixels, size, r, offset, m, look, layout);
  });
  const float half = static_cast<float>(size) * 0.5f / scale;
  if (picture) {
    painter.Image(*picture, snapped - half, snapped + half);
  } else {
    painter.FillCircle(exact, r / scale, glm::vec4(look.stripe ? look.disc : look.color, color.w));
  }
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
