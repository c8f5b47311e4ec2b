/*
 * Draws shapes, strokes, text and textures, given in reference-screen coordinates, through an SDL
 * renderer, or straight into an attached surface where that is possible. A drawing call turns its
 * points into output pixels with the current viewport, packs its colour, and goes out as a copy of
 * a cached picture, as triangles, or as rectangles and points. The clip stack, the opacity stack,
 * the vertex batch and the remembered blend mode are shared between calls, and BeginFrame resets
 * both stacks and the blend mode. Parts of the screen can be kept under a signature: BeginPicture
 * or BeginCachedLayer redirects or captures the drawing, and the matching End call must follow
 * before output returns to normal. The caches hold textures made by this renderer, so the
 * destructor empties them itself.
 */
#include "engine/render/SdlPainter.h"

#include "engine/core/Log.h"
#include "engine/render/PixelTexture.h"
#include "engine/render/SdlLibrary.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

namespace {

// Length (output pixels) of one colour band of a stroke whose colour changes along it.
constexpr float kPiece = 24.0f;
// Circles and rings up to this radius (output pixels) are cached pictures; larger ones are fans.
constexpr float kLargestPictureRadius = 180.0f;
// Larger discs up to this radius are cached pictures shrunk to size (a fan of this size costs the
// software renderer more than 10 ms); larger still are fans.
constexpr float kLargestStretchedRadius = 720.0f;
// The largest radius a disc picture is made at: larger discs stretch it (their edge, under three
// pixels soft, is not seen on a glow or a mark that grows in).
constexpr float kLargestMadeRadius = 256.0f;

uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The casts keep the low eight bits, so the shifts need no masks: 0x80ff4010 gives red 0xff, green
// 0x40, blue 0x10 and alpha 0x80.
SDL_Color Unpack(uint32_t argb) {
  return {static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
          static_cast<Uint8>(argb >> 24)};
}

// Scales the alpha already there rather than setting it: alpha 128 with factor 0.5 becomes 64. The
// clamped factor keeps the result within its byte.
uint32_t WithAlpha(uint32_t argb, float factor) {
  const auto a = static_cast<uint32_t>(std::lround(static_cast<float>(argb >> 24) * std::clamp(factor, 0.0f, 1.0f)));
  return (argb & 0x00ffffffu) | (a << 24);
}

// The position must already be in output pixels. The texture coordinate matters only when the
// batch is submitted with a texture.
SDL_Vertex Vertex(glm::vec2 p, uint32_t argb, glm::vec2 uv = glm::vec2(0.0f)) {
  return SDL_Vertex{{p.x, p.y}, Unpack(argb), {uv.x, uv.y}};
}

/// Segments of a circle drawn as a polygon: more for larger circles.
int CircleSegments(float radius) {
  // One segment for two pixels of radius, within limits: radius 300 gives 150 segments, radii
  // below 98 give 48, and from 512 up the count stays at 256.
  return std::clamp(static_cast<int>(radius * 0.5f), 48, 256);
}

// The first point is not repeated at the end, so the user closes the circle: Hairline by its
// `closed` flag, Ring by wrapping its index.
std::vector<glm::vec2> CircleOutline(glm::vec2 centre, float radius, int segments) {
  std::vector<glm::vec2> points;
  points.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    points.push_back(centre + radius * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  return points;
}

// Rectangles that do not overlap give one of zero size, so loops over its rows and the emptiness
// test in ApplyClip need no special case.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  if (!Sdl()->SDL_IntersectRect(&a, &b, &r)) return SDL_Rect{0, 0, 0, 0};
  return r;
}

}  // namespace

// The `alive_` token marks the textures of this painter: MakeTexture hands it to them and Own
// compares it, so it must exist before the text renderer receives it. Starting a frame here gives
// the painter a usable viewport and clip at once, at the reference size when there is no renderer.
SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer), alive_(std::make_shared<int>(0)) {
  pictureFormat_ = SDL_PIXELFORMAT_XRGB8888;
  text_ = std::make_unique<SdlText>(renderer_, alive_);
  int w = Screen::kReferenceWidth;
  int h = Screen::kReferenceHeight;
  if (renderer_) Sdl()->SDL_GetRendererOutputSize(renderer_, &w, &h);
  BeginFrame(Viewport::Fit(w, h));
}

// An open picture is ended first, while its texture still exists and the output can be restored.
// The token is let go last, after the caches whose textures were made with it.
SdlPainter::~SdlPainter() {
  EndPicture();
  pictures_.Clear();
  ForgetCachedLayer();
  shapes_.Clear();
  largeDiscs_.Clear();
  refilled_.Clear();
  loaded_.clear();
  text_.reset();
  alive_.reset();
}

// Clips and opacities left over from an earlier frame are dropped. A blend state of -1 means
// unknown, which makes the next UseBlending call reach SDL. ApplyClip comes last because it reads
// the new viewport and the emptied clip stack.
void SdlPainter::BeginFrame(const Viewport& viewport) {
  viewport_ = viewport;
  clips_.clear();
  opacities_.clear();
  opacity_ = 1.0f;
  blendState_ = -1;
  ApplyClip();
}

// Both edges are rounded and the size is their difference. Edges at 10.4 and 110.6 give 10 and
// 111, so 101 pixels, where rounding the length 100.2 by itself would give 100 and miss the far
// edge.
SDL_Rect SdlPainter::ScreenRect() const {
  const int x0 = static_cast<int>(std::lround(viewport_.offsetX));
  const int y0 = static_cast<int>(std::lround(viewport_.offsetY));
  const int x1 = static_cast<int>(std::lround(viewport_.offsetX + Screen::kReferenceWidth * viewport_.scale));
  const int y1 = static_cast<int>(std::lround(viewport_.offsetY + Screen::kReferenceHeight * viewport_.scale));
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// The colour channels are not multiplied by the alpha. Callers test the packed top byte, so a
// colour too faint to reach 1 of 255 is skipped before any work.
uint32_t SdlPainter::Pack(glm::vec4 c) const {
  return (static_cast<uint32_t>(Byte(Alpha(c.w))) << 24) | (static_cast<uint32_t>(Byte(c.x)) << 16) |
         (static_cast<uint32_t>(Byte(c.y)) << 8) | static_cast<uint32_t>(Byte(c.z));
}

// Skips the SDL call when the mode is already set. The mode applies to fills, lines, points and
// untextured triangles; textures carry a blend mode of their own. Code that switches the render
// target must set `blendState_` back to -1.
void SdlPainter::UseBlending(bool blend) {
  const int want = blend ? 1 : 0;
  if (blendState_ == want) return;
  Sdl()->SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  blendState_ = want;
}

// Must follow each change of the clip stack, the viewport or the render target. With no clip
// pushed the screen rectangle is the limit, which keeps drawing out of the bars around it.
// `clipEmpty_` lets the drawing methods return early.
void SdlPainter::ApplyClip() {
  SDL_Rect rect = clips_.empty() ? ScreenRect() : clips_.back();
  clipEmpty_ = rect.w <= 0 || rect.h <= 0;
  if (clipEmpty_) rect = SDL_Rect{0, 0, 0, 0};
  if (renderer_) Sdl()->SDL_RenderSetClipRect(renderer_, &rect);
}

// Rounds in output pixels and goes back to reference units, turning y over because the reference
// screen counts upwards. With no offset and a scale of 2, x = 10.3 becomes 20.6, rounds to 21 and
// returns as 10.5.
glm::vec2 SdlPainter::SnapToPixel(glm::vec2 point) const {
  const glm::vec2 o = glm::round(ToOutput(point));
  return {(o.x - viewport_.offsetX) / viewport_.scale,
          static_cast<float>(Screen::kReferenceHeight) - (o.y - viewport_.offsetY) / viewport_.scale};
}

// Note this and OpacityDepth before drawing that may leave pushes behind, then hand both to
// RestoreDepths.
size_t SdlPainter::ClipDepth() const {
  return clips_.size();
}
size_t SdlPainter::OpacityDepth() const {
  return opacities_.size();
}

// Only shortens the stacks; a stack already below the given depth is left alone. Clips can be cut
// in one step since the remaining top is complete by itself, while opacities are popped one by one
// because each entry holds the value to go back to.
void SdlPainter::RestoreDepths(size_t clipDepth, size_t opacityDepth) {
  if (clips_.size() > clipDepth) {
    clips_.resize(clipDepth);
    ApplyClip();
  }
  while (opacities_.size() > opacityDepth) PopOpacity();
}

// ----- Clips and opacity -----

void SdlPainter::PushClip(glm::vec2 min, glm::vec2 max) {
  // A clip is stored already cut by the one outside it, so the top entry alone describes the
  // visible area. An empty result is pushed as well, which keeps pushes and pops in pairs.
  const SDL_Rect outer = clips_.empty() ? ScreenRect() : clips_.back();
  clips_.push_back(Intersect(outer, PixelRect(min, max)));  // corners are ordered: never negative
  ApplyClip();
}

void SdlPainter::PopClip() {
  // An unmatched pop changes nothing, so the screen rectangle stays the outermost clip.
  if (clips_.empty()) {
    Log().warn("painter: PopClip without a PushClip");
    return;
  }
  clips_.pop_back();
  ApplyClip();
}

void SdlPainter::PushOpacity(float alpha) {
  // The product so far is saved rather than divided out later, so a factor of 0 can be undone
  // exactly. An opacity of 0.5 inside another 0.5 draws at 0.25.
  opacities_.push_back(opacity_);
  opacity_ *= std::clamp(alpha, 0.0f, 1.0f);
}

void SdlPainter::PopOpacity() {
  if (opacities_.empty()) {
    Log().warn("painter: PopOpacity without a PushOpacity");
    return;
  }
  opacity_ = opacities_.back();
  opacities_.pop_back();
}

// ----- Low-level submission -----

void SdlPainter::SubmitTriangles(SDL_Texture* texture) {
  // Only whole triangles are sent: 8 queued vertices give 6. The batch is emptied on each way out,
  // as leftovers would otherwise join the next shape.
  const int count = static_cast<int>(vertices_.size() / 3 * 3);
  if (count == 0 || clipEmpty_) {
    vertices_.clear();
    return;
  }
  if (!texture) {
    // Blending is switched off for a batch whose corners are all opaque, as it would change
    // nothing there. With a texture the texture's own blend mode decides instead.
    const bool opaque =
        std::all_of(vertices_.begin(), vertices_.begin() + count, [](const SDL_Vertex& v) { return v.color.a == 255; });
    UseBlending(!opaque);
  }
  Sdl()->SDL_RenderGeometry(renderer_, texture, vertices_.data(), count, nullptr, 0);
  vertices_.clear();
}

// Takes points in output pixels and joins the first to each following pair, so 5 points make 3
// triangles. That fills the outline correctly only if the whole shape can be seen from the first
// point, as with a convex one.
void SdlPainter::FanInOutput(const std::vector<glm::vec2>& p, uint32_t argb) {
  if (p.size() < 3 || (argb >> 24) == 0) return;
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    vertices_.push_back(Vertex(p[0], argb));
    vertices_.push_back(Vertex(p[i], argb));
    vertices_.push_back(Vertex(p[i + 1], argb));
  }
  SubmitTriangles();
}

// Draws a thin line through output pixels, with the first point added again when the outline is to
// be closed. The large shapes lay it over their rim at half alpha to soften the edge.
void SdlPainter::Hairline(const std::vector<glm::vec2>& p, uint32_t argb, bool closed) {
  if (p.size() < 2 || (argb >> 24) == 0 || clipEmpty_) return;
  std::vector<SDL_FPoint> points;
  points.reserve(p.size() + 1);
  for (const auto& q : p) points.push_back({q.x, q.y});
  if (closed) points.push_back({p[0].x, p[0].y});
  const SDL_Color c = Unpack(argb);
  UseBlending(c.a < 255);
  Sdl()->SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  Sdl()->SDL_RenderDrawLinesF(renderer_, points.data(), static_cast<int>(points.size()));
}

// A null source copies the whole texture. The destination is in output pixels, and SDL scales when
// the two sizes differ.
void SdlPainter::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect& dest) {
  if (clipEmpty_) return;
  Sdl()->SDL_RenderCopy(renderer_, texture, source, &dest);
}

// Passes a null handle on as null, so the result of a failed upload can be given to it directly.
// Blending is the default here; the pictures of screen parts turn it off afterwards.
std::shared_ptr<SdlTexture> SdlPainter::MakeTexture(SDL_Texture* texture, int width, int height) {
  if (!texture) return nullptr;
  Sdl()->SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return std::make_shared<SdlTexture>(texture, width, height, alive_);
}

// The rows must lie close together, 4 bytes a pixel with no padding, as the pitch of `width * 4`
// says. A failure returns null and is left to the caller to report.
SDL_Texture* SdlPainter::UploadPixels(const uint32_t* pixels, int width, int height) {
  SDL_Texture* handle = Sdl()->SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (handle) Sdl()->SDL_UpdateTexture(handle, nullptr, pixels, width * 4);
  return handle;
}

// An SDL texture works only with the renderer that made it, so one of another painter gives null
// and is not drawn. A picture in memory is uploaded once and its copy found again through the
// token. The result is a bare pointer, so the picture has to hold the copy beyond this call.
const SdlTexture* SdlPainter::Own(const Texture& texture) {
  if (const auto* own = dynamic_cast<const SdlTexture*>(&texture)) return own->BelongsTo(alive_) ? own : nullptr;
  const auto* picture = dynamic_cast<const PixelTexture*>(&texture);
  if (!picture) return nullptr;
  if (auto copy = picture->CopyFor(alive_)) return static_cast<const SdlTexture*>(copy.get());
  // A picture in memory is copied to this renderer the first time it is drawn here.
  SDL_Texture* handle = UploadPixels(picture->Pixels().data(), picture->Width(), picture->Height());
  if (!handle) {
    // Tried again at the next draw (the renderer may have been busy), but said only once.
    if (!reportedCopyFailure_) {
      Log().warn("painter: cannot make a {}x{} texture: {}", picture->Width(), picture->Height(), Sdl()->SDL_GetError());
      reportedCopyFailure_ = true;
    }
    return nullptr;
  }
  Sdl()->SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
  auto copy = MakeTexture(handle, picture->Width(), picture->Height());
  picture->KeepCopy(alive_, copy);
  return copy.get();
}

// Makes or finds the picture of a disc (width 0) or a ring, with the colour and alpha baked in.
// Small shapes are cached in `shapes_` by way of ProceduralTexture; with `large` set they go to
// `largeDiscs_` and are set up for smooth scaling. `size` receives the side of the square picture.
std::shared_ptr<SdlTexture> SdlPainter::ShapeTexture(float radius, float width, uint32_t argb, int* size, bool large) {
  // Quarter-pixel steps let nearly equal sizes share a picture: radius 10.1 becomes 10 and 10.2
  // becomes 10.25.
  const float r = std::round(radius * 4.0f) / 4.0f;
  const float w = std::round(width * 4.0f) / 4.0f;
  const float outer = w > 0.0f ? r + w * 0.5f : r;
  // An inner radius of -1 marks a solid disc, which the coverage and the row filling below test
  // for.
  const float inner = w > 0.0f ? std::max(0.0f, r - w * 0.5f) : -1.0f;
  // The side is even, so the centre falls on a pixel corner, and at least one pixel is left around
  // the rim for its soft edge. An outer radius of 10 gives a side of 22 with the centre at 11.
  const int s = 2 * static_cast<int>(std::ceil(outer + 1.0f));
  *size = s;
  // The key must hold whatever changes the pixels. The colour goes in with its alpha, so the same
  // disc at another opacity is another picture.
  const std::string key = fmt::format("shape:{}:{}:{:08x}", r, w, argb);
  if (large) {
    if (auto* cached = largeDiscs_.Find(key)) return *cached;
  }
  // The alpha is in the picture: the renderer copies such pictures several times faster than it
  // copies a picture whose alpha it must change.
  const uint32_t rgb = argb & 0x00ffffffu;
  const float alpha = static_cast<float>(argb >> 24);
  const auto fill = [&](uint32_t* pixels) {
    const float c = static_cast<float>(s) * 0.5f;
    const auto at = [&](int x, int y) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
      // Coverage falls from 1 to 0 over one pixel across the rim. For an outer radius of 10, a
      // pixel centre at distance 9.5 gets 1, at 10 gets 0.5 and at 10.5 gets 0.
      float cover = std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
      if (inner >= 0.0f) cover *= std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
      // Pixels with no coverage keep the colour too, so linear scaling does not mix a dark fringe
      // into the rim.
      return (static_cast<uint32_t>(std::lround(alpha * cover)) << 24) | rgb;
    };
    for (int y = 0; y < s; ++y) {
      uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * s;
      // A disc's inside is solid: only the pixels near its edge are worked out one by one
      // (one pixel of margin keeps them exactly as the formula gives them).
      const float dy = static_cast<float>(y) + 0.5f - c;
      const float solid = outer - 1.5f;
      // Start and end both at `s` mean no solid span: the first loop below then works out the
      // whole row and the last one does nothing.
      int from = s;
      int to = s;
      if (inner < 0.0f && solid > 0.0f && dy * dy < solid * solid) {
        const float half = std::sqrt(solid * solid - dy * dy);
        // For radius 10 (side 22, centre 11) and row 10, `solid` is 8.5 and `half` about 8.49, so
        // pixels 4 to 17 are filled at once and 0 to 3 and 18 to 21 are worked out singly.
        from = std::max(0, static_cast<int>(std::ceil(c - half)) + 1);
        to = std::min(s, static_cast<int>(std::floor(c + half)) - 1);
        if (to <= from) from = to = s;
      }
      for (int x = 0; x < std::min(from, s); ++x) row[x] = at(x, y);
      if (from < to) std::fill(row + from, row + to, argb);
      for (int x = std::max(to, std::min(from, s)); x < s; ++x) row[x] = at(x, y);
    }
  };
  // The cast holds because ProceduralTexture stores and returns only textures that came from
  // MakeTexture.
  if (!large) return std::static_pointer_cast<SdlTexture>(ProceduralTexture(key, s, s, fill));
  if (s > 4096 || !renderer_) return nullptr;
  std::vector<uint32_t> pixels(static_cast<size_t>(s) * static_cast<size_t>(s), 0u);
  fill(pixels.data());
  auto texture = MakeTexture(UploadPixels(pixels.data(), s, s), s, s);
  if (!texture) return nullptr;
  Sdl()->SDL_SetTextureScaleMode(texture->Handle(), SDL_ScaleModeLinear);
  largeDiscs_.Put(key, texture);
  return texture;
}

// The centre is rounded to whole pixels and the picture copied at its own size, so its soft rim is
// not resampled. A centre at 50.3 with a side of 22 starts at 50 - 11 = 39.
void SdlPainter::CopyShape(glm::vec2 centre, float radius, float width, uint32_t argb) {
  int size = 0;
  auto shape = ShapeTexture(radius, width, argb, &size);
  if (!shape) return;
  const SDL_Rect dest{static_cast<int>(std::lround(centre.x)) - size / 2,
                      static_cast<int>(std::lround(centre.y)) - size / 2, size, size};
  Copy(shape->Handle(), nullptr, dest);
}

namespace {
/// dst = src * (255 - a) / 255 + colour * a / 255 per channel, in whole numbers, as SDL's
/// blended fill of an XRGB surface computes it (the unused byte comes out 0).
void BlendRow(uint32_t* p, int n, unsigned r, unsigned g, unsigned b, unsigned a) {
  // The two weights add up to 255 and both divisions round down, so a channel cannot pass 255:
  // white at alpha 128 over white gives 127 + 128 = 255. The colour's share is the same for the
  // whole row and is worked out once.
  const unsigned inva = 255u - a;
  const unsigned pr = r * a / 255u, pg = g * a / 255u, pb = b * a / 255u;
  int i = 0;
#if defined(__SSE2__)
  // The products fit in unsigned 16-bit lanes: the largest is 255 * 255 = 65025, and the terms
  // added for the division bring it to 65280 at most.
  const __m128i factor = _mm_set1_epi16(static_cast<short>(inva));
  // The arguments run from the highest lane to the lowest, so the lanes of a pixel hold blue,
  // green, red and the unused byte, the order of its bytes in memory.
  const __m128i add = _mm_set_epi16(0, static_cast<short>(pr), static_cast<short>(pg), static_cast<short>(pb), 0,
                                    static_cast<short>(pr), static_cast<short>(pg), static_cast<short>(pb));
  const __m128i one = _mm_set1_epi16(1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgb = _mm_set1_epi32(0x00ffffff);
  // x / 255 == (x + 1 + (x >> 8)) >> 8 for every product of two bytes.
  const auto divide = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8); };
  // Four pixels at a time, widened to 16 bits in two halves and packed again. Loads and stores are
  // unaligned, so a row may start at any pixel; the mask clears the unused byte as the loop below
  // does.
  for (; i + 4 <= n; i += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i lo = _mm_add_epi16(divide(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), factor)), add);
    const __m128i hi = _mm_add_epi16(divide(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), factor)), add);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_and_si128(_mm_packus_epi16(lo, hi), rgb));
  }
#endif
  // Takes what is left after the groups of four, or the whole row without SSE2, with the same
  // arithmetic. A row of 10 pixels leaves 2 here.
  for (; i < n; ++i) {
    const uint32_t q = p[i];
    const unsigned sr = inva * ((q >> 16) & 0xffu) / 255u + pr;
    const unsigned sg = inva * ((q >> 8) & 0xffu) / 255u + pg;
    const unsigned sb = inva * (q & 0xffu) / 255u + pb;
    p[i] = (sr << 16) | (sg << 8) | sb;
  }
}
}  // namespace

// Draws a filled ellipse straight into the output surface, in output pixels. It returns false
// before touching anything when it cannot, so the caller may still draw the disc another way.
bool SdlPainter::DiscDirect(glm::vec2 centre, glm::vec2 radii, uint32_t argb) {
  SDL_Surface* surface = directSurface_;
  // The surface is the wrong place to write while a picture or layer has its own render target. A
  // captured picture is drawn on the surface itself, so it is let through.
  if (!surface || (drawingPicture_ && !capturing_) || drawingLayer_ || clipEmpty_ || !surface->format ||
      surface->format->format != SDL_PIXELFORMAT_XRGB8888 || SDL_MUSTLOCK(surface) || radii.x < 1.0f || radii.y < 1.0f) {
    return false;
  }
  // SDL may hold earlier commands back; without the flush a fill asked for before this disc could
  // land on top of it.
  Sdl()->SDL_RenderFlush(renderer_);
  // Direct writes pass SDL's clip by, so the current clip is applied by hand, together with the
  // surface's bounds, which keep the writes inside its memory.
  const SDL_Rect bounds = Intersect(clips_.empty() ? ScreenRect() : clips_.back(), SDL_Rect{0, 0, surface->w, surface->h});
  const unsigned a = argb >> 24;
  const unsigned r = (argb >> 16) & 0xffu, g = (argb >> 8) & 0xffu, b = argb & 0xffu;
  // Row by row: the solid span inside at once, the pixels of the rim one by one with their
  // coverage (the distance to the rim, in pixels, from the ellipse's own gradient).
  const int y0 = std::max(bounds.y, static_cast<int>(std::floor(centre.y - radii.y - 1.0f)));
  const int y1 = std::min(bounds.y + bounds.h, static_cast<int>(std::ceil(centre.y + radii.y + 1.0f)));
  const int xMin = bounds.x;
  const int xMax = bounds.x + bounds.w;
  // Both limits are in units of the radius, measured on the shorter one. For radii 300 and 200,
  // `inner` is 0.9925, below which a pixel is solid, and `grow` is 1.005, the reach of the soft
  // rim.
  const float inner = std::max(0.0f, 1.0f - 1.5f / std::min(radii.x, radii.y));
  const float grow = 1.0f + 1.0f / std::min(radii.x, radii.y);
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * surface->pitch);
    // The row's centre in units of the vertical radius: -1 at the top of the ellipse, 1 at the
    // bottom. `solidHalf` stays at -1 for rows that cross only the rim.
    const float v = (static_cast<float>(y) + 0.5f - centre.y) / radii.y;
    const float outerHalf = radii.x * std::sqrt(std::max(0.0f, grow * grow - v * v)) + 1.0f;
    const float solidHalf = inner > std::abs(v) ? radii.x * std::sqrt(inner * inner - v * v) : -1.0f;
    const int from = std::max(xMin, static_cast<int>(std::floor(centre.x - outerHalf)));
    const int to = std::min(xMax, static_cast<int>(std::ceil(centre.x + outerHalf)));
    // An empty solid span placed at `to` sends the whole row through the first rim loop and leaves
    // the last one nothing.
    int solidFrom = to;
    int solidTo = to;
    if (solidHalf > 0.0f) {
      // The clamps keep the order from <= solidFrom <= solidTo <= to even when the clip cuts the
      // disc, so a pixel is handled by just one of the three loops and not blended twice.
      solidFrom = std::clamp(static_cast<int>(std::ceil(centre.x - solidHalf)), from, to);
      solidTo = std::clamp(static_cast<int>(std::floor(centre.x + solidHalf)), solidFrom, to);
    }
    const auto rim = [&](int x) {
      const float u = (static_cast<float>(x) + 0.5f - centre.x) / radii.x;
      const float d = std::sqrt(u * u + v * v);
      const float slope = std::sqrt(u * u / (radii.x * radii.x) + v * v / (radii.y * radii.y));
      // Divides how far the pixel is from the rim, in units of the radius, by how fast that value
      // changes per pixel. For a circle of radius 200 it is exactly (1 - d) * 200, so a pixel
      // centre on the rim gives 0 and a coverage of 0.5. The slope is 0 only at the centre, where
      // the division must be avoided.
      const float distance = slope > 0.0f ? (1.0f - d) * d / slope : std::min(radii.x, radii.y);
      const float cover = std::clamp(distance + 0.5f, 0.0f, 1.0f);
      const auto alpha = static_cast<unsigned>(std::lround(static_cast<float>(a) * cover));
      if (alpha == 0) return;
      BlendRow(row + x, 1, r, g, b, alpha);
    };
    for (int x = from; x < solidFrom; ++x) rim(x);
    if (solidFrom < solidTo) {
      // An opaque span needs no reading of what lies below. The unused byte is written as 0, as
      // BlendRow leaves it.
      if (a == 255) {
        std::fill(row + solidFrom, row + solidTo, argb & 0x00ffffffu);
      } else {
        BlendRow(row + solidFrom, solidTo - solidFrom, r, g, b, a);
      }
    }
    for (int x = solidTo; x < to; ++x) rim(x);
  }
  return true;
}

// Draws a disc or, with unequal radii, an ellipse by stretching a round picture. False means
// nothing was drawn and the caller must use another way.
bool SdlPainter::CopyDisc(glm::vec2 centre, glm::vec2 radii, uint32_t argb) {
  const float largest = std::max(radii.x, radii.y);
  if (largest > kLargestStretchedRadius || radii.x <= 0.0f || radii.y <= 0.0f) return false;
  // Above the exact pictures a disc is made at the next of a few radii (four a doubling, at most
  // kLargestMadeRadius) and shrunk or stretched to size, so a disc that an animation scales is
  // not made anew at every radius, and a very large one costs no more than a large one.
  const bool large = largest > kLargestPictureRadius;
  if (large && DiscDirect(centre, radii, argb)) return true;
  float made = std::round(largest * 4.0f) / 4.0f;
  if (large) {
    // Counts quarter doublings above the limit, rounded up. A radius of 200 is 0.15 doublings
    // above 180, which becomes 0.25 and a made radius of about 214; 300 would give about 303 and
    // is held to 256. The small subtraction keeps a radius lying exactly on a step from moving to
    // the next.
    const float step = std::ceil(std::log2(largest / kLargestPictureRadius) * 4.0f - 1e-3f) / 4.0f;
    made = std::min(kLargestMadeRadius, kLargestPictureRadius * std::exp2(std::max(0.0f, step)));
  }
  int size = 0;
  auto shape = ShapeTexture(made, 0.0f, argb, &size, large);
  if (!shape || made <= 0.0f) return false;
  // The whole picture is scaled, margin included, so that its disc comes out at the wanted radii.
  // Made at 256 the side is 514, and for a radius of 300 it is shown about 602 pixels wide.
  const glm::vec2 shown = static_cast<float>(size) * radii / made;
  const SDL_Rect dest{static_cast<int>(std::lround(centre.x - 0.5f * shown.x)),
                      static_cast<int>(std::lround(centre.y - 0.5f * shown.y)), static_cast<int>(std::lround(shown.x)),
                      static_cast<int>(std::lround(shown.y))};
  // Needed for the small pictures as well: ProceduralTexture leaves the scale mode alone, and an
  // ellipse squeezes its picture.
  Sdl()->SDL_SetTextureScaleMode(shape->Handle(), SDL_ScaleModeLinear);
  Copy(shape->Handle(), nullptr, dest);
  return true;
}

// ----- Shapes -----

SDL_Rect SdlPainter::PixelRect(glm::vec2 min, glm::vec2 max) const {
  // Output pixels covered by a reference-screen rectangle, corners rounded to the pixel grid.
  const glm::vec2 a = ToOutput(min);
  const glm::vec2 b = ToOutput(max);
  // The conversion turns y over, so the corners are sorted again. Rectangles that share an edge
  // round it to the same pixel and leave neither a gap nor an overlap.
  const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
  const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
  const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
  const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}


// Blends rectangles given in output pixels straight into the surface. The answer covers the whole
// list: false comes before the first write, so the caller can send the same list to SDL without
// blending a part twice.
bool SdlPainter::BlendFillDirect(const SDL_Rect* rects, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  SDL_Surface* surface = directSurface_;
  if (!surface || (drawingPicture_ && !capturing_) || drawingLayer_ || clipEmpty_ || !surface->format ||
      surface->format->format != SDL_PIXELFORMAT_XRGB8888 || SDL_MUSTLOCK(surface)) {
    return false;
  }
  // What the renderer has queued lands first, so the order of drawing holds.
  Sdl()->SDL_RenderFlush(renderer_);
  const SDL_Rect bounds = Intersect(clips_.empty() ? ScreenRect() : clips_.back(), SDL_Rect{0, 0, surface->w, surface->h});
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  for (int k = 0; k < count; ++k) {
    const SDL_Rect area = Intersect(rects[k], bounds);
    for (int y = area.y; y < area.y + area.h; ++y) {
      // The pitch counts bytes and may be larger than the row's pixels, so the row is found with a
      // byte pointer and only then is the column added.
      BlendRow(reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * surface->pitch) + area.x, area.w, r, g, b, a);
    }
  }
  return true;
}

void SdlPainter::FillRect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
  const uint32_t argb = Pack(color);
  if ((argb >> 24) == 0 || clipEmpty_) return;
  const SDL_Rect rect = PixelRect(min, max);
  // A rectangle thinner than a pixel may round to nothing: from 10.1 to 10.4 both edges become 10,
  // and nothing is drawn.
  if (rect.w <= 0 || rect.h <= 0) return;
  const SDL_Color c = Unpack(argb);
  // Only translucent fills try the surface directly; an opaque one goes to SDL, as does a
  // translucent one the surface cannot take.
  if (c.a < 255 && BlendFillDirect(&rect, 1, c.r, c.g, c.b, c.a)) return;
  UseBlending(c.a < 255);
  Sdl()->SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  Sdl()->SDL_RenderFillRect(renderer_, &rect);
}

// A radius under a pixel gives a plain rectangle and a very large one a polygon. Otherwise up to
// three rectangles and four quarters of a disc picture are laid side by side without overlapping,
// as a translucent colour would show darker or lighter wherever two pieces met twice.
void SdlPainter::FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) {
  const uint32_t argb = Pack(color);
  if ((argb >> 24) == 0 || clipEmpty_) return;
  const SDL_Rect pixels = PixelRect(min, max);
  const int x0 = pixels.x;
  const int y0 = pixels.y;
  const int w = pixels.w;
  const int h = pixels.h;
  const int x1 = x0 + w;
  const int y1 = y0 + h;
  if (w <= 0 || h <= 0) return;
  // At most half the shorter side, so that opposite corners cannot cross: a 100 by 30 box with
  // radius 20 gets 15.
  const int r = std::clamp(static_cast<int>(std::lround(radius * viewport_.scale)), 0, std::min(w, h) / 2);
  if (r < 1) {
    FillRect(min, max, color);
    return;
  }
  if (static_cast<float>(r) > kLargestPictureRadius) {
    std::vector<glm::vec2> outline;
    const float fr = static_cast<float>(r);
    const glm::vec2 lo(static_cast<float>(x0) + fr, static_cast<float>(y0) + fr);
    const glm::vec2 hi(static_cast<float>(x1) - fr, static_cast<float>(y1) - fr);
    // The corners follow the growing angle, beginning at the upper right; the sine is negated
    // because output y runs downwards. Each arc has 17 points with both ends included, and the
    // straight sides arise from joining one arc to the next.
    const glm::vec2 centres[4] = {{hi.x, lo.y}, {lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}};
    for (int corner = 0; corner < 4; ++corner) {
      for (int i = 0; i <= 16; ++i) {
        const float angle = (static_cast<float>(corner) + static_cast<float>(i) / 16.0f) * 0.5f * 3.14159265f;
        outline.push_back(centres[corner] + fr * glm::vec2(std::cos(angle), -std::sin(angle)));
      }
    }
    FanInOutput(outline, argb);
    Hairline(outline, WithAlpha(argb, 0.5f), true);
    return;
  }
  const SDL_Color c = Unpack(argb);
  UseBlending(c.a < 255);
  Sdl()->SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_Rect rects[3];
  int count = 0;
  // The middle column takes the full height and the side strips only the part between the corners.
  // When both sides equal twice the radius, no rectangle is left and the four corners make the
  // shape.
  if (w > 2 * r) rects[count++] = SDL_Rect{x0 + r, y0, w - 2 * r, h};
  if (h > 2 * r) {
    rects[count++] = SDL_Rect{x0, y0 + r, r, h - 2 * r};
    rects[count++] = SDL_Rect{x1 - r, y0 + r, r, h - 2 * r};
  }
  if (count > 0 && !(c.a < 255 && BlendFillDirect(rects, count, c.r, c.g, c.b, c.a))) {
    Sdl()->SDL_RenderFillRects(renderer_, rects, count);
  }
  int size = 0;
  auto corner = ShapeTexture(static_cast<float>(r), 0.0f, argb, &size);
  if (!corner) return;
  // Skips the picture's margin. For radius 10 the side is 22, so the quarters start at 1 and 11
  // and end where the disc does.
  const int c0 = size / 2 - r;  // the picture's centre is at size / 2
  const int c1 = size / 2;
  const SDL_Rect sources[4] = {{c0, c0, r, r}, {c1, c0, r, r}, {c0, c1, r, r}, {c1, c1, r, r}};
  const SDL_Rect dests[4] = {{x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
  for (int i = 0; i < 4; ++i) Copy(corner->Handle(), &sources[i], dests[i]);
}

void SdlPainter::FillCircle(glm::vec2 centre, float radius, glm::vec4 color) {
  const uint32_t argb = Pack(color);
  const float r = radius * viewport_.scale;
  if ((argb >> 24) == 0 || clipEmpty_ || r <= 0.0f) return;
  const glm::vec2 o = ToOutput(centre);
  // Beyond the exact pictures a scaled or directly drawn disc is tried first. The polygon below is
  // for radii that CopyDisc refuses and for a picture that could not be made.
  if (r > kLargestPictureRadius && CopyDisc(o, glm::vec2(r), argb)) return;
  if (r > kLargestPictureRadius) {
    const std::vector<glm::vec2> outline = CircleOutline(o, r, CircleSegments(r));
    FanInOutput(outline, argb);
    Hairline(outline, WithAlpha(argb, 0.5f), true);
    return;
  }
  CopyShape(o, r, 0.0f, argb);
}

void SdlPainter::FillEllipse(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
  const uint32_t argb = Pack(color);
  if ((argb >> 24) == 0 || clipEmpty_) return;
  // The absolute value accepts the corners in either order. Whatever CopyDisc refuses, such as a
  // radius above its limit, goes to the base class.
  const glm::vec2 radii = 0.5f * glm::abs(max - min) * viewport_.scale;
  if (CopyDisc(ToOutput(0.5f * (min + max)), radii, argb)) return;
  Painter::FillEllipse(min, max, color);
}

void SdlPainter::Ring(glm::vec2 centre, float radius, float width, glm::vec4 color) {
  const uint32_t argb = Pack(color);
  const float r = radius * viewport_.scale;
  const float w = width * viewport_.scale;
  if ((argb >> 24) == 0 || clipEmpty_ || r <= 0.0f || w <= 0.0f) return;
  const glm::vec2 o = ToOutput(centre);
  // The outer edge is compared, not the middle of the band, since it sets the size of the picture
  // that would be made.
  if (r + w * 0.5f > kLargestPictureRadius) {
    const int segments = CircleSegments(r);
    const std::vector<glm::vec2> outer = CircleOutline(o, r + w * 0.5f, segments);
    // A band wider than twice the radius reaches past the centre; the inner radius then stops at
    // 0.
    const std::vector<glm::vec2> inner = CircleOutline(o, std::max(0.0f, r - w * 0.5f), segments);
    for (int i = 0; i < segments; ++i) {
      // The index wraps so that the last segment joins the first. Each segment is a four-sided
      // piece sent as two triangles.
      const int j = (i + 1) % segments;
      for (const glm::vec2& p : {outer[i], outer[j], inner[j], outer[i], inner[j], inner[i]}) {
        vertices_.push_back(Vertex(p, argb));
      }
    }
    SubmitTriangles();
    Hairline(outer, WithAlpha(argb, 0.5f), true);
    Hairline(inner, WithAlpha(argb, 0.5f), true);
    return;
  }
  CopyShape(o, r, w, argb);
}

void SdlPainter::FillPolygon(const std::vector<glm::vec2>& points, glm::vec4 color) {
  const uint32_t argb = Pack(color);
  if (points.size() < 3 || (argb >> 24) == 0 || clipEmpty_) return;
  std::vector<glm::vec2> out;
  out.reserve(points.size());
  for (const auto& p : points) out.push_back(ToOutput(p));
  FanInOutput(out, argb);
  // A half-strength hairline softens the edges. (Fringe triangles fading outward would be
  // nicer, but the software rasterizer leaves cracks between long thin triangles.)
  Hairline(out, WithAlpha(argb, 0.5f), true);
}

void SdlPainter::FillTriangles(const std::vector<glm::vec2>& points, const std::vector<glm::vec4>& colors) {
  // The shorter list sets the count, cut to whole triangles: 7 points with 6 colours draw 2
  // triangles.
  const size_t n = std::min(points.size(), colors.size()) / 3 * 3;
  if (n == 0 || clipEmpty_) return;
  for (size_t i = 0; i < n; ++i) vertices_.push_back(Vertex(ToOutput(points[i]), Pack(colors[i])));
  SubmitTriangles();
}

void SdlPainter::Line(glm::vec2 from, glm::vec2 to, float width, glm::vec4 fromColor, glm::vec4 toColor) {
  TaperedLine(from, to, width, width, fromColor, toColor);
}

// Negative widths become 0, which Stroke turns into zero strength and so into no pixels. The
// colours are passed on unpacked because Stroke mixes them before packing.
void SdlPainter::TaperedLine(glm::vec2 from, glm::vec2 to, float fromWidth, float toWidth, glm::vec4 fromColor,
                             glm::vec4 toColor) {
  if (clipEmpty_) return;
  Stroke(ToOutput(from), ToOutput(to), std::max(0.0f, fromWidth * viewport_.scale),
         std::max(0.0f, toWidth * viewport_.scale), fromColor, toColor);
}

// Works in output pixels. A pixel is visited once in a stroke, so a translucent stroke does not
// blend over itself.
void SdlPainter::Stroke(glm::vec2 a, glm::vec2 b, float w0, float w1, glm::vec4 c0, glm::vec4 c1) {
  const glm::vec2 d = b - a;
  const float length = glm::length(d);
  // Too short a stroke has no usable direction, and the slant below is found by dividing by its
  // extent.
  if (length < 1e-3f || clipEmpty_) return;
  // Column by column along the major axis: the stroke crosses each column over an interval of
  // the minor axis, and every pixel gets the part of it the interval covers. Exact coverage
  // without triangles, so no cracks, and the cost follows the stroke's area. A colour ramp is
  // cut into bands of one colour each.
  const bool xMajor = std::abs(d.x) >= std::abs(d.y);
  float ua = xMajor ? a.x : a.y;
  float ub = xMajor ? b.x : b.y;
  float va = xMajor ? a.y : a.x;
  float vb = xMajor ? b.y : b.x;
  // The column loop needs a rising major axis. The widths and colours are swapped along with the
  // ends, or the taper and the ramp would run backwards.
  if (ua > ub) {
    std::swap(ua, ub);
    std::swap(va, vb);
    std::swap(w0, w1);
    std::swap(c0, c1);
  }
  const uint32_t p0 = Pack(c0);
  const uint32_t p1 = Pack(c1);
  if ((p0 >> 24) == 0 && (p1 >> 24) == 0) return;
  // A 100 pixel stroke with two colours gets 4 bands. From 768 pixels on there are 32, and the
  // bands grow longer instead.
  const int bands = p0 == p1 ? 1 : std::clamp(static_cast<int>(length / kPiece), 1, 32);
  const float du = ub - ua;
  // A column is cut by the stroke at an angle, so it covers more than the stroke's width there: at
  // 45 degrees a width of 10 spans about 14.1.
  const float slant = length / std::max(du, 1e-6f);  // 1 / cos of the angle to the major axis
  constexpr int kLevels = 16;
  // Pixels are gathered by coverage first, so one SDL call draws the full runs of a band and one
  // more each level of its soft edge.
  struct Band {
    std::vector<SDL_Rect> full;
    std::vector<SDL_Point> partial[kLevels];
  };
  std::vector<Band> out(static_cast<size_t>(bands));
  const int i0 = static_cast<int>(std::floor(ua));
  const int i1 = static_cast<int>(std::ceil(ub));
  for (int i = i0; i < i1; ++i) {
    const float u0 = std::max(static_cast<float>(i), ua);
    const float u1 = std::min(static_cast<float>(i + 1), ub);
    // The part of the column that lies between the ends of the stroke. A stroke starting at 2.25
    // covers 0.75 of column 2, which softens its end.
    const float endCover = u1 - u0;
    if (endCover <= 0.0f) continue;
    const float t = du > 0.0f ? (0.5f * (u0 + u1) - ua) / du : 0.0f;
    // The upper limit is for a column whose middle rounds to the very end of the stroke, where `t`
    // times the band count would be one past the last band.
    Band& band = out[static_cast<size_t>(std::min(bands - 1, static_cast<int>(t * static_cast<float>(bands))))];
    const float vc = va + (vb - va) * t;
    const float w = w0 + (w1 - w0) * t;
    const float strength = std::min(w, 1.0f) * endCover;  // a stroke under a pixel wide fades
    // The interval is kept at least one pixel wide before the slant, while `strength` carries the
    // real width: 0.3 is drawn one pixel wide at 0.3 of the colour, so thin lines do not break up.
    const float half = 0.5f * std::max(w, 1.0f) * slant;
    const float v0 = vc - half;
    const float v1 = vc + half;
    int runStart = 0;
    int runLength = 0;
    auto flush = [&] {
      if (runLength == 0) return;
      band.full.push_back(xMajor ? SDL_Rect{i, runStart, 1, runLength} : SDL_Rect{runStart, i, runLength, 1});
      runLength = 0;
    };
    for (int j = static_cast<int>(std::floor(v0)); j <= static_cast<int>(std::floor(v1)); ++j) {
      // The overlap of the pixel with the interval, times the strength. From 3.3 to 6.6, pixels 3
      // and 6 get 0.7 and 0.6, and 4 and 5 get 1, at full strength.
      const float cover = (std::min(static_cast<float>(j + 1), v1) - std::max(static_cast<float>(j), v0)) * strength;
      // Nearly full pixels count as full, which lets neighbours join into one long rectangle.
      if (cover >= 0.97f) {
        if (runLength == 0) runStart = j;
        ++runLength;
        continue;
      }
      flush();
      // Coverage is rounded to sixteenths: 0.7 gives level 11, stored at index 10 and drawn later
      // at 11/16. Below 1/32 it rounds to 0 and the pixel is left out.
      const int level = static_cast<int>(std::lround(cover * kLevels));
      if (level > 0) band.partial[std::min(level, kLevels) - 1].push_back(xMajor ? SDL_Point{i, j} : SDL_Point{j, i});
    }
    flush();
  }
  for (int k = 0; k < bands; ++k) {
    const Band& band = out[static_cast<size_t>(k)];
    // The colour is taken at the middle of the band: for 4 bands at 0.125, 0.375, 0.625 and 0.875
    // of the way.
    const uint32_t argb =
        bands == 1 ? p0 : Pack(c0 + (c1 - c0) * ((static_cast<float>(k) + 0.5f) / static_cast<float>(bands)));
    const SDL_Color c = Unpack(argb);
    if (c.a == 0) continue;
    if (!band.full.empty()) {
      UseBlending(c.a < 255);
      Sdl()->SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      Sdl()->SDL_RenderFillRects(renderer_, band.full.data(), static_cast<int>(band.full.size()));
    }
    // The edge pixels are mostly translucent even in an opaque stroke, so blending goes on
    // whatever the fill before used.
    UseBlending(true);
    for (int level = 0; level < kLevels; ++level) {
      if (band.partial[level].empty()) continue;
      const uint32_t faded = WithAlpha(argb, static_cast<float>(level + 1) / kLevels);
      Sdl()->SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, static_cast<Uint8>(faded >> 24));
      Sdl()->SDL_RenderDrawPoints(renderer_, band.partial[level].data(), static_cast<int>(band.partial[level].size()));
    }
  }
}

// ----- Pictures and text -----

void SdlPainter::Image(const Texture& texture, glm::vec2 min, glm::vec2 max, glm::vec4 tint, float degrees) {
  // The first drawing of a picture in memory uploads it here. Null, for a texture of another
  // renderer or a failed upload, draws nothing.
  const SdlTexture* own = Own(texture);
  if (!own || clipEmpty_) return;
  const glm::vec2 a = ToOutput(min);
  const glm::vec2 b = ToOutput(max);
  const SDL_FRect dest{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  // These settings stay on the texture after the call, so they are set at each draw and a tint
  // from an earlier one cannot remain.
  Sdl()->SDL_SetTextureColorMod(own->Handle(), Byte(tint.x), Byte(tint.y), Byte(tint.z));
  Sdl()->SDL_SetTextureAlphaMod(own->Handle(), Byte(Alpha(tint.w)));
  if (degrees == 0.0f) {
    // Rounded edges: the software renderer truncates, which would shift a picture placed on
    // whole pixels by one whenever a coordinate comes out a hair below the integer.
    const int x0 = static_cast<int>(std::lround(dest.x));
    const int y0 = static_cast<int>(std::lround(dest.y));
    const SDL_Rect whole{x0, y0, static_cast<int>(std::lround(dest.x + dest.w)) - x0,
                         static_cast<int>(std::lround(dest.y + dest.h)) - y0};
    if (whole.w <= 0 || whole.h <= 0) return;
    Sdl()->SDL_RenderCopy(renderer_, own->Handle(), nullptr, &whole);
  } else {
    // Counter-clockwise on a y-up screen is clockwise-negative for SDL.
    Sdl()->SDL_RenderCopyExF(renderer_, own->Handle(), nullptr, &dest, -static_cast<double>(degrees), nullptr, SDL_FLIP_NONE);
  }
}

void SdlPainter::TexturedTriangles(const Texture& texture, const std::vector<glm::vec2>& points,
                                   const std::vector<glm::vec2>& uvs, glm::vec4 tint) {
  const SdlTexture* own = Own(texture);
  const size_t n = std::min(points.size(), uvs.size()) / 3 * 3;
  if (!own || n == 0 || clipEmpty_) return;
  // The tint travels in the vertices, so the modulation that an Image call may have left on the
  // texture is set back to neutral.
  Sdl()->SDL_SetTextureColorMod(own->Handle(), 255, 255, 255);
  Sdl()->SDL_SetTextureAlphaMod(own->Handle(), 255);
  const uint32_t argb = Pack(tint);
  for (size_t i = 0; i < n; ++i) vertices_.push_back(Vertex(ToOutput(points[i]), argb, uvs[i]));
  SubmitTriangles(own->Handle());
}

// At least 1, so a tiny size or scale still asks for a valid font. Size 20 at a scale of 1.5 gives
// 30 pixels.
int SdlPainter::FontPixels(const TextStyle& style) const {
  return std::max(1, static_cast<int>(std::lround(style.size * viewport_.scale)));
}

// Alpha is left out on purpose: Text applies it when copying, so fading text asks for the same
// picture at each step.
uint32_t SdlPainter::Rgb(glm::vec4 color) {
  return (static_cast<uint32_t>(Byte(color.x)) << 16) | (static_cast<uint32_t>(Byte(color.y)) << 8) | Byte(color.z);
}

// The picture carries neither the alpha nor the stretch of the style, and it is not wrapped;
// whoever draws it applies them.
std::shared_ptr<Texture> SdlPainter::TextTexture(const std::string& utf8, const TextStyle& style) {
  return text_->Render(utf8, FontPixels(style), style.bold, Rgb(style.color));
}

void SdlPainter::Text(const std::string& utf8, glm::vec2 min, glm::vec2 max, const TextStyle& style) {
  if (utf8.empty() || clipEmpty_) return;
  const float alpha = Alpha(style.color.w);
  if (alpha <= 0.0f) return;
  const float scale = viewport_.scale;
  // A stretched picture is made for the rectangle as it would be at the picture's own size.
  const float stretch = style.stretch > 0.0f ? style.stretch : 1.0f;
  // With a scale of 2 and a stretch of 1.5, a rectangle 300 units wide wraps at 400 pixels, which
  // the stretch brings back to 600. Zero stands for no wrapping, hence the minimum of 1 for a very
  // narrow rectangle.
  const int wrap = style.wrap ? std::max(1, static_cast<int>(std::lround((max.x - min.x) * scale / stretch))) : 0;
  const auto align = style.align == TextAlign::Center  ? SdlText::Align::Center
                     : style.align == TextAlign::Right ? SdlText::Align::Right
                                                       : SdlText::Align::Left;
  auto texture = text_->Render(utf8, FontPixels(style), style.bold, Rgb(style.color), wrap, align);
  if (!texture) return;
  const bool stretched = std::abs(stretch - 1.0f) > 1e-4f;
  const int pw = stretched ? std::max(1, static_cast<int>(std::lround(static_cast<float>(texture->Width()) * stretch)))
                           : texture->Width();
  const int ph = stretched ? std::max(1, static_cast<int>(std::lround(static_cast<float>(texture->Height()) * stretch)))
                           : texture->Height();
  // The size goes back to reference units so that alignment can be worked out in the rectangle's
  // own coordinates.
  const float w = static_cast<float>(pw) / scale;
  const float h = static_cast<float>(ph) / scale;
  const float x = style.align == TextAlign::Left     ? min.x
                  : style.align == TextAlign::Center ? 0.5f * (min.x + max.x - w)
                                                     : max.x - w;
  // The picture hangs from its top edge, and y counts upwards. Centred between 100 and 140, a text
  // 20 high has its top at 130 and ends at 110. Text larger than the rectangle spills over; only
  // the clip cuts it.
  const float top = style.valign == TextVAlign::Top      ? max.y
                    : style.valign == TextVAlign::Middle ? 0.5f * (min.y + max.y + h)
                                                         : min.y + h;
  const glm::vec2 o = ToOutput({x, top});
  // Whole output pixels and the picture's own size keep glyphs sharp.
  const SDL_Rect dest{static_cast<int>(std::lround(o.x)), static_cast<int>(std::lround(o.y)), pw, ph};
  Sdl()->SDL_SetTextureColorMod(texture->Handle(), 255, 255, 255);
  // The fade is applied at the copy, since the picture was made from the colour without its alpha.
  Sdl()->SDL_SetTextureAlphaMod(texture->Handle(), Byte(alpha));
  Copy(texture->Handle(), nullptr, dest);
}

// Measured at the pixel size it would be drawn at and then scaled back, so rounding of the font
// size is included. Wrapping and stretch are not.
glm::vec2 SdlPainter::MeasureText(const std::string& utf8, const TextStyle& style) {
  const glm::ivec2 pixels = text_->Measure(utf8, FontPixels(style), style.bold);
  return glm::vec2(pixels) / viewport_.scale;
}

// The slot names the texture and the version its contents: `fill` runs only when the version or
// the size differs. At the same size the texture is updated in place, so holders of the earlier
// pointer see the new pixels too; a new size makes a new texture.
std::shared_ptr<Texture> SdlPainter::RefilledTexture(uint64_t slot, uint64_t version, int width, int height,
                                                     const std::function<void(uint32_t* pixels)>& fill) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || !renderer_) return nullptr;
  Refilled* entry = refilled_.Find(slot);
  if (entry && entry->texture && entry->texture->Width() == width && entry->texture->Height() == height) {
    if (entry->version == version) return entry->texture;
  } else {
    SDL_Texture* handle =
        Sdl()->SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!handle) {
      Log().warn("painter: cannot make a {}x{} texture: {}", width, height, Sdl()->SDL_GetError());
      return nullptr;
    }
    // Goes on to the filling below without comparing versions, so the 0 stored here cannot pass
    // for a match.
    entry = &refilled_.Put(slot, Refilled{MakeTexture(handle, width, height), 0, {}});
  }
  // Cleared to transparent before each filling, so `fill` may write just the pixels it needs and
  // nothing of the last version shows through.
  entry->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  fill(entry->pixels.data());
  Sdl()->SDL_UpdateTexture(entry->texture->Handle(), nullptr, entry->pixels.data(), width * 4);
  entry->version = version;
  return entry->texture;
}

std::shared_ptr<PixelTexture> SdlPainter::TextPixels(const std::string& utf8, int pixelSize, bool bold) {
  return text_->RenderPixels(utf8, pixelSize, bold);
}

std::shared_ptr<Texture> SdlPainter::ProceduralTexture(const std::string& key, int width, int height,
                                                       const std::function<void(uint32_t* pixels)>& fill) {
  // A hit returns before the size is looked at, so the key must describe the size as well as
  // whatever `fill` depends on.
  if (auto* cached = shapes_.Find(key)) return *cached;
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || !renderer_) return nullptr;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  fill(pixels.data());
  SDL_Texture* handle = UploadPixels(pixels.data(), width, height);
  if (!handle) {
    Log().warn("painter: cannot make a {}x{} texture: {}", width, height, Sdl()->SDL_GetError());
    // A failure is not stored, so the next call with this key tries again.
    return nullptr;
  }
  auto texture = MakeTexture(handle, width, height);
  shapes_.Put(key, texture);
  return texture;
}

std::shared_ptr<Texture> SdlPainter::LoadTexture(const std::string& resourcePath) {
  if (auto it = loaded_.find(resourcePath); it != loaded_.end()) return it->second;
  // Decoded by the one picture reader (size checked from the header); copied to this renderer
  // when first drawn.
  std::string why;
  std::shared_ptr<Texture> result = LoadPicture(resourcePath, &why);
  if (!result) Log().warn("{}", why);
  // A failure is stored as null too, so a bad path is read and reported once, not at each draw.
  loaded_[resourcePath] = result;
  return result;
}

// ----- Pictures of parts of the screen -----

SdlPainter::Picture* SdlPainter::FindPicture(uint64_t slot, uint64_t signature, glm::vec2 min, glm::vec2 max) {
  // A picture counts only if it was finished, carries the same signature and covers the same
  // output pixels in a window of the same size. The rectangle is compared in pixels because a
  // changed viewport moves the same reference rectangle elsewhere.
  Picture* picture = pictures_.Find(slot);
  if (!picture || !picture->valid || !picture->texture || picture->signature != signature) return nullptr;
  const SDL_Rect r = Intersect(PixelRect(min, max), ScreenRect());
  if (r.x != picture->x || r.y != picture->y || r.w != picture->w || r.h != picture->h) return nullptr;
  if (picture->texture->Width() != viewport_.windowWidth || picture->texture->Height() != viewport_.windowHeight) {
    return nullptr;
  }
  return picture;
}

// The texture is as large as the window and the part sits in it where it sits on the screen, so
// one rectangle serves as source and destination and nothing is scaled.
void SdlPainter::CopyPicture(const Picture& picture) {
  const SDL_Rect r{picture.x, picture.y, picture.w, picture.h};
  Copy(picture.texture->Handle(), &r, r);
}

// False tells the caller that nothing was drawn and that it has to draw the part itself, usually
// between BeginPicture and EndPicture.
bool SdlPainter::DrawPicture(uint64_t slot, uint64_t signature, glm::vec2 min, glm::vec2 max) {
  if (drawingLayer_) return false;
  const Picture* picture = FindPicture(slot, signature, min, max);
  if (!picture || picture == drawingPicture_) return false;  // one picture may be copied into another
  CopyPicture(*picture);
  return true;
}

// Reached only from BeginPicture, which has checked that there is a surface. Drawing goes on to
// the output as usual, and EndPicture copies the finished rectangle from there.
bool SdlPainter::BeginCapture(uint64_t slot, uint64_t signature, glm::vec2 min, glm::vec2 max) {
  SDL_Surface* surface = directSurface_;
  if (!surface->format || surface->format->format != SDL_PIXELFORMAT_XRGB8888 || SDL_MUSTLOCK(surface)) return false;
  // Cut to the surface as well, because EndPicture reads this rectangle straight from the
  // surface's memory.
  const SDL_Rect r = Intersect(Intersect(PixelRect(min, max), ScreenRect()), SDL_Rect{0, 0, surface->w, surface->h});
  if (r.w <= 0 || r.h <= 0) return false;
  // Drawn on the output itself, so the outer clips must leave the whole rectangle to it.
  const SDL_Rect outer = clips_.empty() ? ScreenRect() : clips_.back();
  const SDL_Rect inside = Intersect(outer, r);
  // The clip stack is about to be replaced by this rectangle alone. If an outer clip hid a part of
  // it, drawing would spill into that part, so the capture is refused.
  if (inside.x != r.x || inside.y != r.y || inside.w != r.w || inside.h != r.h) return false;
  const int w = viewport_.windowWidth;
  const int h = viewport_.windowHeight;
  Picture* picture = pictures_.Find(slot);
  // Captured pictures use a streaming texture and the others a render target, so an entry made the
  // other way is replaced rather than reused.
  if (!picture || !picture->texture || !picture->captured || picture->texture->Width() != w ||
      picture->texture->Height() != h) {
    SDL_Texture* handle =
        Sdl()->SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!handle) return false;
    auto texture = MakeTexture(handle, w, h);
    Sdl()->SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
    picture = &pictures_.Put(slot, Picture{std::move(texture)});
    picture->captured = true;
  }
  // Stays invalid until EndPicture, so an unfinished picture cannot be found and copied.
  picture->valid = false;
  picture->signature = signature;
  picture->x = r.x;
  picture->y = r.y;
  picture->w = r.w;
  picture->h = r.h;
  drawingPicture_ = picture;
  capturing_ = true;
  pictureSavedClips_ = clips_;
  clips_.assign(1, r);
  ApplyClip();
  return true;
}

bool SdlPainter::BeginPicture(uint64_t slot, uint64_t signature, glm::vec2 min, glm::vec2 max) {
  // Pictures do not nest and cannot begin inside a layer. After true, EndPicture must follow;
  // after false, the caller draws as if there were no picture.
  if (drawingPicture_ || drawingLayer_ || !renderer_) return false;
  // On a surface of its own the picture is what the drawing leaves there: the very pixels of
  // drawing without a picture, whatever way each shape is drawn.
  if (directSurface_) return BeginCapture(slot, signature, min, max);
  if (!Sdl()->SDL_RenderTargetSupported(renderer_)) return false;
  const SDL_Rect r = Intersect(PixelRect(min, max), ScreenRect());
  if (r.w <= 0 || r.h <= 0) return false;
  const int w = viewport_.windowWidth;
  const int h = viewport_.windowHeight;
  Picture* picture = pictures_.Find(slot);
  if (!picture || !picture->texture || picture->captured || picture->texture->Width() != w ||
      picture->texture->Height() != h) {
    SDL_Texture* handle = Sdl()->SDL_CreateTexture(renderer_, pictureFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!handle) return false;
    auto texture = MakeTexture(handle, w, h);
    Sdl()->SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
    picture = &pictures_.Put(slot, Picture{std::move(texture)});
  }
  // The target is switched before the entry is changed, so a failure leaves its signature and
  // rectangle as they were.
  if (Sdl()->SDL_SetRenderTarget(renderer_, picture->texture->Handle()) != 0) return false;
  picture->valid = false;
  picture->signature = signature;
  picture->x = r.x;
  picture->y = r.y;
  picture->w = r.w;
  picture->h = r.h;
  drawingPicture_ = picture;
  // The outer clips do not apply inside the picture: it is drawn whole, and EndPicture cuts it by
  // them when copying it to the output. The blend state and the clip are set anew for the new
  // target.
  pictureSavedClips_ = clips_;
  clips_.assign(1, r);
  blendState_ = -1;
  ApplyClip();
  return true;
}

// Does nothing when no picture is open. A captured picture is already on the output and is only
// saved; one drawn on its own target still has to be copied there.
void SdlPainter::EndPicture() {
  Picture* picture = drawingPicture_;
  if (!picture) return;
  if (capturing_) {
    // Queued drawing must reach the surface before its pixels are read, or the saved picture would
    // lack the last shapes.
    Sdl()->SDL_RenderFlush(renderer_);
    // The first pixel of the rectangle: whole rows by the pitch in bytes, then 4 bytes for each
    // column.
    const auto* pixels = static_cast<const uint8_t*>(directSurface_->pixels) +
                         static_cast<ptrdiff_t>(picture->y) * directSurface_->pitch + static_cast<ptrdiff_t>(picture->x) * 4;
    const SDL_Rect r{picture->x, picture->y, picture->w, picture->h};
    Sdl()->SDL_UpdateTexture(picture->texture->Handle(), &r, pixels, directSurface_->pitch);
    drawingPicture_ = nullptr;
    capturing_ = false;
    clips_ = pictureSavedClips_;
    pictureSavedClips_.clear();
    ApplyClip();
    picture->valid = true;
    return;
  }
  Sdl()->SDL_SetRenderTarget(renderer_, nullptr);
  drawingPicture_ = nullptr;
  clips_ = pictureSavedClips_;
  pictureSavedClips_.clear();
  blendState_ = -1;
  ApplyClip();
  picture->valid = true;
  // Copied only after the target, the clips and the valid mark are back in place, so it lands on
  // the output under the caller's clip.
  CopyPicture(*picture);
}

// ----- Cached layer -----

bool SdlPainter::BeginCachedLayer(uint64_t signature) {
  // True asks the caller to draw the contents now, false says the kept layer still fits. In both
  // cases EndCachedLayer and DrawCachedLayer may follow; they do nothing when the drawing went
  // straight to the output.
  const int w = viewport_.windowWidth;
  const int h = viewport_.windowHeight;
  if (layerValid_ && layer_ && signature == layerSignature_ && w == layerWidth_ && h == layerHeight_) return false;
  layerValid_ = false;
  // With no target available the contents are drawn directly to the output. The layer stays
  // invalid, so DrawCachedLayer does not copy an old one over them.
  if (!Sdl()->SDL_RenderTargetSupported(renderer_)) return true;
  if (!layer_ || w != layerWidth_ || h != layerHeight_) {
    ForgetCachedLayer();
    layer_ = Sdl()->SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!layer_) return true;  // drawn straight to the output this time
    Sdl()->SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    layerWidth_ = w;
    layerHeight_ = h;
  }
  if (Sdl()->SDL_SetRenderTarget(renderer_, layer_) != 0) return true;
  drawingLayer_ = true;
  layerSignature_ = signature;
  // Marked valid already at the start; until EndCachedLayer runs, `drawingLayer_` keeps
  // DrawCachedLayer from copying the layer into itself.
  layerValid_ = true;
  blendState_ = -1;
  ApplyClip();
  return true;
}

void SdlPainter::EndCachedLayer() {
  // Covers the cases where BeginCachedLayer returned true without switching the target.
  if (!drawingLayer_) return;
  // Back to the picture being drawn, if the layer was drawn inside one.
  Sdl()->SDL_SetRenderTarget(renderer_, drawingPicture_ && !capturing_ ? drawingPicture_->texture->Handle() : nullptr);
  drawingLayer_ = false;
  blendState_ = -1;
  ApplyClip();
}

void SdlPainter::DrawCachedLayer() {
  if (!layerValid_ || !layer_ || drawingLayer_) return;
  // Only the screen rectangle is copied, so the bars around it are left as they are.
  const SDL_Rect rect = ScreenRect();
  Copy(layer_, &rect, rect);
}

// A layer still being drawn is ended first, so the texture is not the render target when it is
// destroyed. With the handle null, the next BeginCachedLayer makes a new one.
void SdlPainter::ForgetCachedLayer() {
  EndCachedLayer();
  if (layer_) Sdl()->SDL_DestroyTexture(layer_);
  layer_ = nullptr;
  layerValid_ = false;
  layerWidth_ = 0;
  layerHeight_ = 0;
}

}  // namespace Engine
