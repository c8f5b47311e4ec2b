/*
 * Draws the box face that points most toward the camera as a flat shape in screen pixels, through
 * the view's Painter. Face() picks that face from the object's transform and projects its corners;
 * DrawShadow() and Draw() each call it afresh and stop when it returns false. Both then ask
 * AsRect() whether the corners form an upright rectangle, drawn with rounded-rectangle calls, or a
 * turned or tapered shape, filled as a polygon without rounding. VisualHash() condenses the fields
 * these steps read, so a new field that changes the picture has to be added there too.
 */
#include "engine/render/BoxRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

namespace {

// Blends only the RGB part and keeps the alpha of `a`, so bevel shades stay as see-through as the
// base colour.
glm::vec4 MixColor(glm::vec4 a, glm::vec4 b, float t) {
  return glm::vec4(glm::vec3(a) + (glm::vec3(b) - glm::vec3(a)) * t, a.w);
}

// Where the light comes from on the screen (top-left), for bevels.
const glm::vec2 kLight = glm::normalize(glm::vec2(-0.6f, 0.8f));

/// The screen rectangle when the four corners are one (axis-aligned on the screen).
bool AsRect(const std::vector<glm::vec2>& c, glm::vec2& min, glm::vec2& max) {
  min = max = c[0];
  for (const auto& p : c) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  // Each corner must lie within 0.05 pixels of a bounding side in both x and y. A square turned by
  // 45 degrees fails: its corner (5, 0) in a box 0..10 touches the bottom but neither the left nor
  // the right side.
  for (const auto& p : c) {
    const bool onX = std::abs(p.x - min.x) < 0.05f || std::abs(p.x - max.x) < 0.05f;
    const bool onY = std::abs(p.y - min.y) < 0.05f || std::abs(p.y - max.y) < 0.05f;
    if (!onX || !onY) return false;
  }
  return true;
}

// Twice the signed area by the shoelace sum, positive when the points run counterclockwise with y
// up: (0,0), (2,0), (2,1), (0,1) gives 4.
float Area2(const std::vector<glm::vec2>& p) {
  float a = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) {
    const glm::vec2& u = p[i];
    const glm::vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a;
}

/// A convex polygon with every edge moved inward by `d` (outward when negative).
std::vector<glm::vec2> Inset(const std::vector<glm::vec2>& p, float d) {
  const size_t n = p.size();
  const float turn = Area2(p) >= 0.0f ? 1.0f : -1.0f;
  std::vector<glm::vec2> out(n);
  for (size_t i = 0; i < n; ++i) {
    // Neighbouring points must differ, because a zero-length edge has no direction to normalise.
    const glm::vec2 e0 = glm::normalize(p[i] - p[(i + n - 1) % n]);
    const glm::vec2 e1 = glm::normalize(p[(i + 1) % n] - p[i]);
    const glm::vec2 n0 = turn * glm::vec2(-e0.y, e0.x);  // inward normals
    const glm::vec2 n1 = turn * glm::vec2(-e1.y, e1.x);
    const float k = 1.0f + glm::dot(n0, n1);
    // Dividing by 1 + dot moves both adjoining edges by exactly `d`: at a square corner k is 1 and
    // the point shifts by `d` along each normal. Where the edges fold back on themselves k nears
    // 0, and n0 alone avoids a huge spike.
    out[i] = p[i] + (k > 1e-3f ? (n0 + n1) / k : n0) * d;
  }
  return out;
}

}  // namespace

bool BoxRenderer::Face(const WorldView& view, glm::vec2 corners[4]) const {
  glm::vec3 s = size;
  glm::vec3 c = center;
  // Only an all-zero size falls back to the collider, and then the collider's centre replaces
  // `center` as well.
  if (s == glm::vec3(0.0f)) {
    const auto* collider = GetComponent<BoxCollider>();
    if (!collider) return false;
    s = collider->Size();
    c = collider->Center();
  }
  const Transform& t = GetTransform();
  const glm::vec3 h = s * 0.5f;
  // The face nearest the camera: the one whose normal points most toward it.
  const glm::vec3 axes[3] = {t.TransformDirection({1, 0, 0}), t.TransformDirection({0, 1, 0}),
                             t.TransformDirection({0, 0, 1})};
  int best = 1;
  float bestDot = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = std::abs(glm::dot(axes[i], view.toCamera));
    if (d > bestDot) {
      bestDot = d;
      best = i;
    }
  }
  const float side = glm::dot(axes[best], view.toCamera) >= 0.0f ? 1.0f : -1.0f;
  const int u = (best + 1) % 3;
  const int v = (best + 2) % 3;
  // The signs walk around the face, so consecutive corners share an edge; the taper below and the
  // polygon fills rely on this order.
  const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  glm::vec3 world[4];
  for (int k = 0; k < 4; ++k) {
    glm::vec3 local = c;
    local[best] += side * h[best];
    local[u] += signs[k][0] * h[u];
    local[v] += signs[k][1] * h[v];
    world[k] = t.TransformPoint(local);
  }
  if (taper > 0.0f) {
    // Edges 0-1 and 2-3 run along u, 1-2 and 3-0 along v.
    const bool alongU = glm::distance(world[0], world[1]) >= glm::distance(world[1], world[2]);
    const int a0 = alongU ? 0 : 1;
    const int a1 = alongU ? 1 : 2;
    const int b0 = alongU ? 2 : 3;
    const int b1 = alongU ? 3 : 0;
    // Without a parent, the distance is measured from the world origin.
    const glm::vec3 origin = t.Parent() ? t.Parent()->Position() : glm::vec3(0.0f);
    const float da = glm::distance(0.5f * (world[a0] + world[a1]), origin);
    const float db = glm::distance(0.5f * (world[b0] + world[b1]), origin);
    const int e0 = da <= db ? a0 : b0;
    const int e1 = da <= db ? a1 : b1;
    const float length = glm::distance(world[e0], world[e1]);
    // The cap keeps the two cut ends from crossing: a side of length 1 with taper 0.6 loses 0.45
    // at each end and keeps 0.1.
    const float cut = std::min(taper, 0.45f * length);
    if (length > 0.0f) {
      const glm::vec3 dir = (world[e1] - world[e0]) / length;
      world[e0] += dir * cut;
      world[e1] -= dir * cut;
    }
  }
  for (int k = 0; k < 4; ++k) corners[k] = view.ToScreen(world[k]);
  return true;
}

void BoxRenderer::DrawShadow(WorldView& view) {
  if (!shadow) return;
  glm::vec2 corners[4];
  if (!Face(view, corners)) return;
  const std::vector<glm::vec2> face(corners, corners + 4);
  glm::vec2 min;
  glm::vec2 max;
  const glm::vec2 offset(3.0f, -4.0f);
  const glm::vec4 layer(0.0f, 0.0f, 0.0f, 0.07f);
  const float radius = cornerRadius * view.pixelsPerUnit;
  const bool rect = AsRect(face, min, max);
  // Four faint layers, each 2 pixels wider than the last, overlap most in the middle, so the
  // shadow fades out toward its rim.
  for (float spread : {0.0f, 2.0f, 4.0f, 6.0f}) {
    if (rect) {
      view.painter.FillRoundedRect(min + offset - spread, max + offset + spread, radius + spread, layer);
    } else {
      std::vector<glm::vec2> grown = Inset(face, -spread);
      for (auto& p : grown) p += offset;
      view.painter.FillPolygon(grown, layer);
    }
  }
}

void BoxRenderer::Draw(WorldView& view) {
  glm::vec2 corners[4];
  if (!Face(view, corners)) return;
  Painter& painter = view.painter;
  const std::vector<glm::vec2> face(corners, corners + 4);
  glm::vec2 min;
  glm::vec2 max;
  if (!AsRect(face, min, max)) {
    std::vector<glm::vec2> fill = face;
    if (borderColor.w > 0.0f && borderWidth > 0.0f) {
      // The border is the whole face in its own colour; the smaller fill painted over it leaves
      // only a rim showing.
      painter.FillPolygon(face, borderColor);
      fill = Inset(face, borderWidth * view.pixelsPerUnit);
    }
    painter.FillPolygon(fill, color);
    if (bevel) {
      // A strip inside each edge, lit by how much the edge faces the light.
      const float b = 3.0f;
      const std::vector<glm::vec2> inner = Inset(fill, b);
      const float turn = Area2(fill) >= 0.0f ? 1.0f : -1.0f;
      std::vector<glm::vec2> points;
      std::vector<glm::vec4> colors;
      for (size_t i = 0; i < fill.size(); ++i) {
        const size_t j = (i + 1) % fill.size();
        const glm::vec2 e = glm::normalize(fill[j] - fill[i]);
        const glm::vec2 outward = -turn * glm::vec2(-e.y, e.x);
        const float lit = glm::dot(outward, kLight);
        // `lit` runs from 1 (edge facing the light) to -1 (facing away), giving at most 28% white
        // or 35% black.
        const glm::vec4 c =
            lit >= 0.0f ? MixColor(color, glm::vec4(1.0f), 0.28f * lit) : MixColor(color, glm::vec4(0, 0, 0, 1), -0.35f * lit);
        // Two triangles cover the strip along this edge; points and colours grow together because
        // FillTriangles takes one colour per vertex.
        for (const glm::vec2& p : {fill[i], fill[j], inner[j], fill[i], inner[j], inner[i]}) {
          points.push_back(p);
          colors.push_back(c);
        }
      }
      painter.FillTriangles(points, colors);
    }
    if (!texture.empty()) {
      if (auto picture = painter.LoadTexture(texture)) {
        // Texture coordinates start at the top-left, so corner 3 takes the picture's top-left and
        // corner 1 its bottom-right, and the picture turns with the face.
        painter.TexturedTriangles(*picture, {corners[3], corners[2], corners[1], corners[3], corners[1], corners[0]},
                                  {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}, color);
      }
    }
    return;
  }
  float radius = cornerRadius * view.pixelsPerUnit;
  if (borderColor.w > 0.0f && borderWidth > 0.0f) {
    const float w = borderWidth * view.pixelsPerUnit;
    painter.FillRoundedRect(min, max, radius, borderColor);
    min += w;
    max -= w;
    // Shrinking the radius by the border width keeps the inner and outer curves concentric.
    radius = std::max(0.0f, radius - w);
  }
  if (bevel) {
    // The bevel is 12% of the shorter side, held to 1..3 pixels: a 20-pixel side gives 2.4, a
    // 50-pixel side 3.
    const float b = std::clamp(std::min(max.x - min.x, max.y - min.y) * 0.12f, 1.0f, 3.0f);
    // The order matters: the dark layer stays visible at the right and bottom, the light one at
    // the left and top, and the plain colour covers the middle.
    painter.FillRoundedRect(min, max, radius, MixColor(color, glm::vec4(0, 0, 0, 1), 0.3f));
    painter.FillRoundedRect({min.x, min.y + b}, {max.x - b, max.y}, radius, MixColor(color, glm::vec4(1.0f), 0.22f));
    painter.FillRoundedRect(min + b, max - b, std::max(0.0f, radius - b), color);
  } else {
    painter.FillRoundedRect(min, max, radius, color);
  }
  // With a border, `min` and `max` have already moved inward, so the picture leaves the rim
  // uncovered.
  if (!texture.empty()) {
    if (auto picture = painter.LoadTexture(texture)) painter.Image(*picture, min, max, color);
  }
}

uint64_t BoxRenderer::VisualHash() const {
  VisualHasher h;
  h.Add(color).Add(borderColor).Add(borderWidth).Add(cornerRadius).Add(size).Add(center).Add(bevel).Add(shadow);
  h.Add(taper).AddText(texture);
  // Same condition as in Face(): the collider's box counts only while it supplies the shape, so
  // resizing it then changes the hash.
  if (size == glm::vec3(0.0f)) {
    if (const auto* collider = GetComponent<BoxCollider>()) h.Add(collider->Size()).Add(collider->Center());
  }
  return h.Value();
}

}  // namespace Engine
