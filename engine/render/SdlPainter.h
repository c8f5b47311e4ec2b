#pragma once

#include "engine/input/SdlInput.h"
#include "engine/render/LruCache.h"
#include "engine/render/Painter.h"
#include "engine/render/SdlText.h"
#include "engine/render/SdlTexture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Vertex;
struct SDL_Surface;

namespace Engine {

/// The Painter on an SDL renderer (a window's or a software renderer on a surface). Reference
/// screen points (origin bottom-left, y up) are mapped through the frame's Viewport to output
/// pixels (origin top-left, y down), so text and shapes are drawn at the output's resolution.
///
/// The software renderer pays per triangle and per bounding box, and blends slowly, so: opaque
/// shapes are written without blending, circles, rings and rounded corners are cached pictures
/// (anti-aliased, in their colour), strokes are filled pixel by pixel with their exact coverage,
/// and polygon edges are softened by hairlines.
class SdlPainter final : public Painter {
 public:
  /// Draws with `renderer` (not owned; it must outlive the painter).
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  /// Starts a frame on an output placed by `viewport`: no clips, full opacity, the drawing
  /// limited to the reference screen's area.
  void BeginFrame(const Viewport& viewport);
  const Viewport& GetViewport() const { return viewport_; }
  /// The reference screen's area in output pixels.
  SDL_Rect ScreenRect() const;

  // ----- Painter -----
  void FillRect(glm::vec2 min, glm::vec2 max, glm::vec4 color) override;
  void FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) override;
  void FillCircle(glm::vec2 centre, float radius, glm::vec4 color) override;
  void FillEllipse(glm::vec2 min, glm::vec2 max, glm::vec4 color) override;
  void FillPolygon(const std::vector<glm::vec2>& points, glm::vec4 color) override;
  void FillTriangles(const std::vector<glm::vec2>& points, const std::vector<glm::vec4>& colors) override;
  void Line(glm::vec2 from, glm::vec2 to, float width, glm::vec4 fromColor, glm::vec4 toColor) override;
  void Ring(glm::vec2 centre, float radius, float width, glm::vec4 color) override;
  void Image(const Texture& texture, glm::vec2 min, glm::vec2 max, glm::vec4 tint = glm::vec4(1.0f),
             float degrees = 0.0f) override;
  void Text(const std::string& utf8, glm::vec2 min, glm::vec2 max, const TextStyle& style) override;
  glm::vec2 MeasureText(const std::string& utf8, const TextStyle& style) override;
  void PushClip(glm::vec2 min, glm::vec2 max) override;
  void PopClip() override;
  void PushOpacity(float alpha) override;
  void PopOpacity() override;
  std::shared_ptr<Texture> LoadTexture(const std::string& resourcePath) override;
  void TaperedLine(glm::vec2 from, glm::vec2 to, float fromWidth, float toWidth, glm::vec4 fromColor,
                   glm::vec4 toColor) override;
  void TexturedTriangles(const Texture& texture, const std::vector<glm::vec2>& points,
                         const std::vector<glm::vec2>& uvs, glm::vec4 tint = glm::vec4(1.0f)) override;
  std::shared_ptr<Texture> TextTexture(const std::string& utf8, const TextStyle& style) override;
  std::shared_ptr<Texture> ProceduralTexture(const std::string& key, int width, int height,
                                             const std::function<void(uint32_t* pixels)>& fill) override;
  std::shared_ptr<Texture> RefilledTexture(uint64_t slot, uint64_t version, int width, int height,
                                           const std::function<void(uint32_t* pixels)>& fill) override;
  std::shared_ptr<PixelTexture> TextPixels(const std::string& utf8, int pixelSize, bool bold) override;
  float PixelScale() const override { return viewport_.scale; }
  glm::vec2 SnapToPixel(glm::vec2 point) const override;

  /// Clip and opacity depths, so a caller can undo what a faulty drawer left pushed.
  size_t ClipDepth() const;
  size_t OpacityDepth() const;
  void RestoreDepths(size_t clipDepth, size_t opacityDepth);

  bool DrawPicture(uint64_t slot, uint64_t signature, glm::vec2 min, glm::vec2 max) override;
  bool BeginPicture(uint64_t slot, uint64_t signature, glm::vec2 min, glm::vec2 max) override;
  void EndPicture() override;
  /// The pixel format of the pictures: the output's, so that drawing into a picture gives the
  /// very pixels that drawing to the output gives.
  void SetPictureFormat(uint32_t format) { pictureFormat_ = format; }
  /// The surface a software renderer draws on (not owned), so that translucent fills are
  /// blended here, pixel for pixel as the renderer blends them, several times faster; nullptr
  /// (the default, and for any other renderer) leaves every fill to the renderer.
  void SetDirectSurface(SDL_Surface* surface) { directSurface_ = surface; }
  /// Blends `color` (0..255 channels, alpha below 255) over `rects` (output pixels) as the
  /// software renderer's blended fill does; false when it is left to the renderer.
  bool BlendFillDirect(const SDL_Rect* rects, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  // ----- A cached layer: what stays the same from frame to frame (the table) -----
  /// Returns true when the layer must be drawn again for `signature`: until EndCachedLayer the
  /// drawing then goes into the cache (or straight to the output when the renderer has no
  /// render targets). False when the cached picture is still good.
  bool BeginCachedLayer(uint64_t signature);
  void EndCachedLayer();
  /// Copies the cached picture over the reference screen (nothing when there is none).
  void DrawCachedLayer();
  void ForgetCachedLayer();

 private:
  SDL_Rect PixelRect(glm::vec2 min, glm::vec2 max) const;
  glm::vec2 ToOutput(glm::vec2 p) const {
    return {viewport_.offsetX + p.x * viewport_.scale,
            viewport_.offsetY + (static_cast<float>(Screen::kReferenceHeight) - p.y) * viewport_.scale};
  }
  uint32_t Pack(glm::vec4 color) const;  // 0xAARRGGBB with the opacity applied
  float Alpha(float a) const { return a * opacity_; }
  void UseBlending(bool blend);
  void ApplyClip();
  /// The font size in output pixels and the colour (0xRRGGBB) of text in `style`.
  int FontPixels(const TextStyle& style) const;
  static uint32_t Rgb(glm::vec4 color);
  /// Queues `vertices` (triangles) with blending unless every vertex is opaque.
  void SubmitTriangles(SDL_Texture* texture = nullptr);
  /// An anti-aliased stroke in output pixels, widths from `w0` at `a` to `w1` at `b`.
  void Stroke(glm::vec2 a, glm::vec2 b, float w0, float w1, glm::vec4 c0, glm::vec4 c1);
  /// Hairline polyline in output pixels.
  void Hairline(const std::vector<glm::vec2>& outputPoints, uint32_t argb, bool closed);
  void FanInOutput(const std::vector<glm::vec2>& outputPoints, uint32_t argb);
  /// A cached anti-aliased disc or ring picture, in its colour; `large` keeps it among the few
  /// large discs.
  std::shared_ptr<SdlTexture> ShapeTexture(float radius, float width, uint32_t argb, int* size, bool large = false);
  /// Copies the disc (width 0) or ring picture centred on `centre` (output pixels).
  void CopyShape(glm::vec2 centre, float radius, float width, uint32_t argb);
  /// The picture of a disc stretched to the ellipse of radii `radii` about `centre` (output
  /// pixels): made at the larger radius up to the largest exact picture, above it at one of a
  /// few radii. False when the ellipse is too large for a picture.
  bool CopyDisc(glm::vec2 centre, glm::vec2 radii, uint32_t argb);
  /// The same ellipse blended straight onto the direct surface; false without one.
  bool DiscDirect(glm::vec2 centre, glm::vec2 radii, uint32_t argb);
  void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect& dest);
  /// The texture of this renderer for `texture` (a picture in memory is copied here first).
  const SdlTexture* Own(const Texture& texture);
  std::shared_ptr<SdlTexture> MakeTexture(SDL_Texture* texture, int width, int height);
  /// A static texture holding `pixels` (0xAARRGGBB); nullptr when SDL cannot make one.
  SDL_Texture* UploadPixels(const uint32_t* pixels, int width, int height);

  SDL_Renderer* renderer_;
  std::shared_ptr<const void> alive_;  // textures check it before they free themselves
  bool reportedCopyFailure_ = false;
  Viewport viewport_;
  std::vector<SDL_Rect> clips_;
  bool clipEmpty_ = false;
  std::vector<float> opacities_;
  float opacity_ = 1.0f;
  int blendState_ = -1;

  std::vector<SDL_Vertex> vertices_;
  std::unique_ptr<SdlText> text_;
  std::map<std::string, std::shared_ptr<Texture>> loaded_;  // nullptr remembers a failure
  LruCache<std::string, std::shared_ptr<SdlTexture>> shapes_{384};
  LruCache<std::string, std::shared_ptr<SdlTexture>> largeDiscs_{12};  // about 1 MB each
  struct Refilled {
    std::shared_ptr<SdlTexture> texture;
    uint64_t version = 0;
    std::vector<uint32_t> pixels;
  };
  LruCache<uint64_t, Refilled> refilled_{96};

  struct Picture {
    std::shared_ptr<SdlTexture> texture;  // the whole output's size, so points land where they would
    uint64_t signature = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the rectangle kept, in output pixels
    bool valid = false;
    bool captured = false;  // taken from the direct surface after drawing, not drawn into
  };
  /// The picture of `slot` for the rectangle `min`..`max` when it is still good.
  Picture* FindPicture(uint64_t slot, uint64_t signature, glm::vec2 min, glm::vec2 max);
  void CopyPicture(const Picture& picture);
  LruCache<uint64_t, Picture> pictures_{6};
  uint32_t pictureFormat_ = 0;  // SDL_PIXELFORMAT_XRGB8888 until told
  SDL_Surface* directSurface_ = nullptr;
  Picture* drawingPicture_ = nullptr;
  bool capturing_ = false;  // the picture being drawn is drawn on the direct surface
  /// BeginPicture on the direct surface: drawn there as usual, taken into the picture at the end.
  bool BeginCapture(uint64_t slot, uint64_t signature, glm::vec2 min, glm::vec2 max);
  std::vector<SDL_Rect> pictureSavedClips_;

  SDL_Texture* layer_ = nullptr;
  int layerWidth_ = 0;
  int layerHeight_ = 0;
  uint64_t layerSignature_ = 0;
  bool layerValid_ = false;
  bool drawingLayer_ = false;
};

}  // namespace Engine
