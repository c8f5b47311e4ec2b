#pragma once

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class PixelTexture;

/// A picture loaded once and drawn many times (a file under resources/, a downloaded picture,
/// or one made in memory). Owned by the renderer's texture cache; hold it by shared_ptr.
class Texture {
 public:
  virtual ~Texture() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 24.0f;                 ///< pixel height of the font on the reference screen
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Middle;
  bool bold = false;
  bool wrap = false;                  ///< wrap at the rectangle's width
  /// The picture of the text, made at `size`, is drawn this many times as large: a label that
  /// an animation scales is made at a few sizes and stretched between them.
  float stretch = 1.0f;
};

/// 2D drawing on the reference screen (1280 x 720 pixels, origin bottom-left, y up, like input
/// and the camera). Colours are RGBA in 0..1. Everything the table and the UI draw goes through
/// this seam, so the core never sees SDL; the SDL renderer implements it for windows and for
/// offscreen surfaces alike.
class Painter {
 public:
  virtual ~Painter() = default;

  virtual void FillRect(glm::vec2 min, glm::vec2 max, glm::vec4 color) = 0;
  /// A rectangle with rounded corners (radius in pixels).
  virtual void FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) = 0;
  virtual void FillCircle(glm::vec2 centre, float radius, glm::vec4 color) = 0;
  /// A convex polygon, or a triangle fan from its first point.
  virtual void FillPolygon(const std::vector<glm::vec2>& points, glm::vec4 color) = 0;
  /// The ellipse filling the axis-aligned rectangle.
  virtual void FillEllipse(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    constexpr int kSegments = 48;
    const glm::vec2 c = 0.5f * (min + max), half = 0.5f * (max - min);
    std::vector<glm::vec2> points;
    for (int i = 0; i < kSegments; ++i) {
      const float a = 6.28318531f * static_cast<float>(i) / kSegments;
      points.push_back(c + half * glm::vec2(std::cos(a), std::sin(a)));
    }
    FillPolygon(points, color);
  }
  /// Triangles with a colour per vertex (for soft shading); three points per triangle.
  virtual void FillTriangles(const std::vector<glm::vec2>& points, const std::vector<glm::vec4>& colors) = 0;
  virtual void Line(glm::vec2 from, glm::vec2 to, float width, glm::vec4 fromColor, glm::vec4 toColor) = 0;
  virtual void Ring(glm::vec2 centre, float radius, float width, glm::vec4 color) = 0;
  /// `texture` stretched over the rectangle, turned by `degrees` about its centre, tinted.
  virtual void Image(const Texture& texture, glm::vec2 min, glm::vec2 max, glm::vec4 tint = glm::vec4(1.0f),
                     float degrees = 0.0f) = 0;
  /// Text laid out inside the rectangle. Latin and Chinese render with one font.
  virtual void Text(const std::string& utf8, glm::vec2 min, glm::vec2 max, const TextStyle& style) = 0;
  /// Width and height the text would take at this style (no wrapping).
  virtual glm::vec2 MeasureText(const std::string& utf8, const TextStyle& style) = 0;

  /// Limits drawing to a rectangle until PopClip (nested clips intersect).
  virtual void PushClip(glm::vec2 min, glm::vec2 max) = 0;
  virtual void PopClip() = 0;
  /// Multiplies the alpha of everything drawn until PopOpacity (nested values multiply).
  virtual void PushOpacity(float alpha) = 0;
  virtual void PopOpacity() = 0;

  /// A picture resource ("Images/DefaultAvatar": tried with .png and .jpg), loaded once;
  /// nullptr (and one log line) when it is missing or not a picture.
  virtual std::shared_ptr<Texture> LoadTexture(const std::string& resourcePath) = 0;

  // ----- For shapes drawn in code (the table's balls, cue and markers). The defaults let other
  // painters (test doubles) ignore them. -----

  /// A line whose width and colour run from the first to the second value.
  virtual void TaperedLine(glm::vec2 from, glm::vec2 to, float fromWidth, float toWidth, glm::vec4 fromColor,
                           glm::vec4 toColor) {
    Line(from, to, 0.5f * (fromWidth + toWidth), fromColor, toColor);
  }
  /// Triangles of `texture`: three points and three texture coordinates (0..1, origin top-left)
  /// per triangle, tinted (a white tint draws fastest).
  virtual void TexturedTriangles(const Texture& /*texture*/, const std::vector<glm::vec2>& /*points*/,
                                 const std::vector<glm::vec2>& /*uvs*/, glm::vec4 /*tint*/ = glm::vec4(1.0f)) {}
  /// The picture of one line of text in `style.color` (size, colour and boldness from the style),
  /// cached; its pixel size is Width() x Height() / PixelScale(). nullptr for empty text.
  virtual std::shared_ptr<Texture> TextTexture(const std::string& /*utf8*/, const TextStyle& /*style*/) {
    return nullptr;
  }
  /// A picture made by `fill` once per `key` and kept by the painter. `fill` gets width x height
  /// pixels as 0xAARRGGBB, rows top to bottom (not premultiplied).
  virtual std::shared_ptr<Texture> ProceduralTexture(const std::string& /*key*/, int /*width*/, int /*height*/,
                                                     const std::function<void(uint32_t* pixels)>& /*fill*/) {
    return nullptr;
  }
  /// A picture that changes from frame to frame (a rolling ball), kept in `slot`: `fill` runs
  /// only when `version` or the size differs from what the slot last held. Same pixel format
  /// as ProceduralTexture.
  virtual std::shared_ptr<Texture> RefilledTexture(uint64_t /*slot*/, uint64_t /*version*/, int /*width*/,
                                                   int /*height*/,
                                                   const std::function<void(uint32_t* pixels)>& /*fill*/) {
    return nullptr;
  }
  /// One line of text as pixels in memory (white, alpha = coverage), for drawing text onto
  /// shapes in code; cached. nullptr for empty text or without a font.
  virtual std::shared_ptr<PixelTexture> TextPixels(const std::string& /*utf8*/, int /*pixelSize*/, bool /*bold*/) {
    return nullptr;
  }
  // ----- Pictures of parts of the screen kept from frame to frame (a backdrop drawn once). The
  // defaults keep none, so their callers draw as usual. -----

  /// Copies the picture kept in `slot` over its rectangle when it was drawn for `signature` at
  /// the rectangle `min`..`max` on this output; false when there is no such picture.
  virtual bool DrawPicture(uint64_t /*slot*/, uint64_t /*signature*/, glm::vec2 /*min*/, glm::vec2 /*max*/) {
    return false;
  }
  /// Sends the drawing into the picture of `slot` until EndPicture, clipped to the rectangle
  /// alone (the clips pushed so far apply to the copy, not to the picture); false when this
  /// painter keeps no pictures or cannot make one now (then draw as usual).
  virtual bool BeginPicture(uint64_t /*slot*/, uint64_t /*signature*/, glm::vec2 /*min*/, glm::vec2 /*max*/) {
    return false;
  }
  /// Finishes the picture and copies it over its rectangle.
  virtual void EndPicture() {}

  /// Output pixels per reference-screen pixel (more than 1 in a large window).
  virtual float PixelScale() const { return 1.0f; }
  /// The nearest point on the output's pixel grid, so that pieces of one shape line up.
  virtual glm::vec2 SnapToPixel(glm::vec2 point) const { return point; }
};

}  // namespace Engine
