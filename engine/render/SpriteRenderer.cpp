/*
 * Draws a sprite picked by its name: names starting with "cue_" become a tapered stick built from
 * parts, a few fixed names become vector shapes, and the rest are loaded as pictures. DrawShadow
 * and Draw both place the stick through CueOnScreen, so shadow and cue agree on tip, direction and
 * length. The other sprites are centred on the transform's position and sized from size, world
 * scale and the view's pixels per unit.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Engine {

namespace {

// Scales only the colour channels; alpha is kept.
glm::vec4 Shade(glm::vec4 c, float k) {
  return glm::vec4(glm::vec3(c) * k, c.w);
}

// The largest axis wins and signs are dropped, so a scale of (1, 2, -3) gives 3 and a mirrored
// object keeps a positive size.
float WorldScale(const Transform& t) {
  const glm::vec3 s = glm::abs(t.LossyScale());
  return std::max({s.x, s.y, s.z});
}

struct CueLook {
  glm::vec4 tip, ferrule, shaft, joint, forearm, ring, wrap, sleeve, bumper;
};

// Fills in the standard cue first, then lets known names override parts of it, so an unrecognised
// "cue_" name still gets a complete look.
CueLook LookOf(const std::string& sprite, glm::vec4 color) {
  CueLook k;
  k.tip = {0.25f, 0.45f, 0.78f, 1.0f};
  k.ferrule = {0.96f, 0.95f, 0.90f, 1.0f};
  k.shaft = {0.93f, 0.83f, 0.64f, 1.0f};
  k.joint = {0.82f, 0.83f, 0.86f, 1.0f};
  k.forearm = color;
  k.ring = {0.82f, 0.83f, 0.86f, 1.0f};
  k.wrap = {0.12f, 0.11f, 0.10f, 1.0f};
  k.sleeve = Shade(color, 0.72f);
  k.bumper = {0.07f, 0.07f, 0.07f, 1.0f};
  if (sprite == "cue_carbon") {
    k.shaft = {0.19f, 0.20f, 0.23f, 1.0f};
    k.ferrule = {0.80f, 0.82f, 0.86f, 1.0f};
    k.forearm = color;
    k.wrap = {0.07f, 0.07f, 0.08f, 1.0f};
    k.sleeve = {0.14f, 0.36f, 0.72f, 1.0f};
    k.ring = {0.14f, 0.36f, 0.72f, 1.0f};
  } else if (sprite == "cue_gold") {
    k.joint = {1.0f, 0.82f, 0.32f, 1.0f};
    k.ring = k.joint;
    k.forearm = {0.10f, 0.09f, 0.09f, 1.0f};
    k.wrap = Shade(color, 0.55f);
    k.sleeve = color;
  }
  // Each part takes the sprite's alpha, including those with fixed colours, so the whole stick
  // fades together.
  for (glm::vec4* c : {&k.tip, &k.ferrule, &k.shaft, &k.joint, &k.forearm, &k.ring, &k.wrap, &k.sleeve, &k.bumper}) {
    c->w = color.w;
  }
  return k;
}

/// The cue's parts from the tip (0) to the butt (1).
struct CuePart {
  float from;
  float to;
  // A pointer to member lets one constant table serve every look; DrawCue resolves it against the
  // look it has built.
  glm::vec4 CueLook::*color;
};
// Each part starts where the one before it ends. Keep it so when editing, or gaps and overlaps
// show along the stick.
constexpr CuePart kCueParts[] = {
    {0.000f, 0.008f, &CueLook::tip},    {0.008f, 0.030f, &CueLook::ferrule}, {0.030f, 0.600f, &CueLook::shaft},
    {0.600f, 0.613f, &CueLook::joint},  {0.613f, 0.740f, &CueLook::forearm}, {0.740f, 0.748f, &CueLook::ring},
    {0.748f, 0.900f, &CueLook::wrap},   {0.900f, 0.908f, &CueLook::ring},    {0.908f, 0.986f, &CueLook::sleeve},
    {0.986f, 1.000f, &CueLook::bumper},
};
// Tip and butt widths as parts of the length, about those of a real cue.
constexpr float kTipWidth = 0.0095f;
constexpr float kButtWidth = 0.021f;

struct CueLine {
  glm::vec2 tip;
  glm::vec2 dir;  // toward the butt, unit length on the screen
  float length;   // screen pixels
};

// The transform's position is the tip and the stick runs along local -z. Returns false when the
// cue points almost straight along the view, where the direction would divide by nearly zero, or
// is at most one pixel long; `out` is then not to be used.
bool CueOnScreen(const SpriteRenderer& s, const WorldView& view, CueLine& out) {
  const Transform& t = s.GetTransform();
  const glm::vec3 back = t.TransformDirection({0.0f, 0.0f, -1.0f});
  const glm::vec2 projected = view.Project(back);
  const float pixelsPerWorldUnit = glm::length(projected);  // foreshortened when the cue tilts
  if (pixelsPerWorldUnit < 1e-4f) return false;
  out.tip = view.ToScreen(t.Position());
  out.dir = projected / pixelsPerWorldUnit;
  // With size 1.5, scale 1 and 200 projected pixels per unit, the cue is 300 pixels long.
  out.length = s.size * WorldScale(t) * pixelsPerWorldUnit;
  return out.length > 1.0f;
}

void DrawCue(Painter& painter, const CueLine& cue, const std::string& sprite, glm::vec4 color) {
  const CueLook look = LookOf(sprite, color);
  const float w0 = cue.length * kTipWidth;
  const float w1 = cue.length * kButtWidth;
  auto at = [&](float t) { return cue.tip + cue.dir * (cue.length * t); };
  // Width is linear over the whole cue, so neighbouring parts meet at equal widths. At length 1000
  // it goes from 9.5 at the tip to 21 at the butt.
  auto width = [&](float t) { return w0 + (w1 - w0) * t; };
  for (const CuePart& part : kCueParts) {
    const glm::vec4 c = look.*(part.color);
    painter.TaperedLine(at(part.from), at(part.to), width(part.from), width(part.to), c, c);
  }
  // Round-stick shading: a sheen on the side toward the light (top-left), a shade on the other.
  glm::vec2 n(-cue.dir.y, cue.dir.x);
  // Picks the normal facing the light whichever way the cue points: for dir (-1, 0), n starts as
  // (0, -1), the dot product is -0.8, and it flips to (0, 1).
  if (glm::dot(n, glm::vec2(-0.6f, 0.8f)) < 0.0f) n = -n;
  const glm::vec4 sheen(1.0f, 1.0f, 1.0f, 0.30f * color.w);
  const glm::vec4 dark(0.0f, 0.0f, 0.0f, 0.22f * color.w);
  const float a = 0.03f;
  const float b = 0.99f;
  // Offsets and widths are fractions of the local width, so both bands stay inside the stick's
  // half width of 0.5: the sheen covers 0.05 to 0.31 on the lit side, the shade 0.25 to 0.47 on
  // the other.
  painter.TaperedLine(at(a) + n * (width(a) * 0.18f), at(b) + n * (width(b) * 0.18f), width(a) * 0.26f,
                      width(b) * 0.26f, sheen, sheen);
  painter.TaperedLine(at(a) - n * (width(a) * 0.36f), at(b) - n * (width(b) * 0.36f), width(a) * 0.22f,
                      width(b) * 0.22f, dark, dark);
}

void DrawMoveMarker(Painter& painter, glm::vec2 c, float diameter, glm::vec4 color) {
  const float r = diameter * 0.5f;
  const float ring = r * 0.70f;
  const float w = std::max(1.6f, diameter * 0.06f);
  const glm::vec4 outline(0.0f, 0.0f, 0.0f, 0.32f * color.w);
  // The outline goes down first and two pixels wider, leaving a dark rim around the coloured ring.
  // A diameter of 40 gives ring radius 14 and width 2.4.
  painter.Ring(c, ring, w + 2.0f, outline);
  painter.Ring(c, ring, w, color);
  // Four arrowheads, one per screen axis direction, each with a slightly larger dark triangle
  // beneath it.
  for (const glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
    const glm::vec2 side(-d.y, d.x);
    const glm::vec2 tip = c + d * r;
    const glm::vec2 base = c + d * (r * 0.80f);
    const float half = r * 0.15f;
    painter.FillPolygon({tip + d * 1.2f, base + side * (half + 1.4f) - d, base - side * (half + 1.4f) - d}, outline);
    painter.FillPolygon({tip, base + side * half, base - side * half}, color);
  }
}

}  // namespace

void SpriteRenderer::DrawShadow(WorldView& view) {
  // rfind limited to position 0 is a prefix test; sprites without the prefix cast no shadow.
  if (sprite.rfind("cue_", 0) != 0) return;
  CueLine cue;
  if (!CueOnScreen(*this, view, cue)) return;
  // The stick rides above the cloth, so its shadow falls further than a ball's.
  const glm::vec2 offset(5.0f, -7.0f);
  const glm::vec4 shadowColor(0.0f, 0.0f, 0.0f, 0.22f * color.w);
  view.painter.TaperedLine(cue.tip + offset, cue.tip + offset + cue.dir * cue.length, cue.length * kTipWidth * 1.2f,
                           cue.length * kButtWidth * 1.2f, shadowColor, shadowColor);
}

void SpriteRenderer::Draw(WorldView& view) {
  Painter& painter = view.painter;
  if (sprite.rfind("cue_", 0) == 0) {
    CueLine cue;
    if (CueOnScreen(*this, view, cue)) DrawCue(painter, cue, sprite, color);
    return;
  }
  const Transform& t = GetTransform();
  const glm::vec2 c = view.ToScreen(t.Position());
  const float d = size * WorldScale(t) * view.pixelsPerUnit;
  if (d <= 0.0f) return;
  if (sprite == "circle") {
    painter.FillCircle(c, d * 0.5f, color);
  } else if (sprite == "ring") {
    // The radius is pulled in by half the stroke so the outer edge lands on the sprite's diameter:
    // d = 50 gives w = 4, radius 23 and an edge at 25.
    const float w = std::max(1.5f, d * 0.08f);
    painter.FillCircle(c, d * 0.5f - w * 0.5f, glm::vec4(glm::vec3(color), color.w * 0.18f));
    painter.Ring(c, d * 0.5f - w * 0.5f, w, color);
  } else if (sprite == "hand") {
    DrawMoveMarker(painter, c, d, color);
  } else if (sprite == "diamond") {
    glm::vec2 along = view.Project(t.TransformDirection({1.0f, 0.0f, 0.0f}));
    // When local x points at the camera its projection has almost no length to normalise, so the
    // diamond falls back to lying horizontally.
    along = glm::length(along) > 1e-4f ? glm::normalize(along) : glm::vec2(1.0f, 0.0f);
    const glm::vec2 across(-along.y, along.x);
    painter.FillPolygon(
        {c + along * (d * 0.5f), c + across * (d * 0.24f), c - along * (d * 0.5f), c - across * (d * 0.24f)}, color);
  } else if (auto picture = painter.LoadTexture(sprite)) {
    // The sprite's size sets the picture's width and the height follows: 200 x 100 at d = 40 draws
    // as 40 x 20. The max avoids dividing by a zero width.
    const float aspect = static_cast<float>(picture->Height()) / static_cast<float>(std::max(1, picture->Width()));
    const glm::vec2 half(d * 0.5f, d * 0.5f * aspect);
    painter.Image(*picture, c - half, c + half, color);
  }
}

// Covers the three fields that drawing reads besides the transform and view; a new field that
// affects the look must be added here.
uint64_t SpriteRenderer::VisualHash() const {
  return VisualHasher().AddText(sprite).Add(color).Add(size).Value();
}

}  // namespace Engine
