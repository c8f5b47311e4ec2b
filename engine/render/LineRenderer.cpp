/*
 * Draws a polyline as one tapered piece per segment, blending width and colour by the distance
 * covered in world units rather than by point index. Fewer than two points, or a total length of
 * zero, draw nothing.
 */
#include "engine/render/LineRenderer.h"

#include "engine/render/Painter.h"

namespace Engine {

void LineRenderer::Draw(WorldView& view) {
  const auto& points = Positions();
  if (points.size() < 2) return;
  float total = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1], points[i]);
  if (total <= 0.0f) return;
  float run = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) {
    const float step = glm::distance(points[i - 1], points[i]);
    // For points at distances 0, 1 and 4 the middle one gets t = 0.25, a quarter of the way
    // between the start and end values.
    const float t0 = run / total;
    const float t1 = (run + step) / total;
    run += step;
    if (step <= 0.0f) continue;
    const float w0 = (startWidth + (endWidth - startWidth) * t0) * view.pixelsPerUnit;
    const float w1 = (startWidth + (endWidth - startWidth) * t1) * view.pixelsPerUnit;
    const glm::vec4 c0 = startColor + (endColor - startColor) * t0;
    const glm::vec4 c1 = startColor + (endColor - startColor) * t1;
    const glm::vec2 a = view.ToScreen(points[i - 1]);
    const glm::vec2 b = view.ToScreen(points[i]);
    view.painter.TaperedLine(a, b, w0, w1, c0, c1);
    // Round the joints of wide lines.
    if (i + 1 < points.size() && w1 > 2.0f) view.painter.FillCircle(b, w1 * 0.5f, c1);
  }
}

uint64_t LineRenderer::VisualHash() const {
  VisualHasher h;
  h.Add(startColor).Add(endColor).Add(startWidth).Add(endWidth);
  for (const auto& p : positions_) h.Add(p);
  return h.Value();
}

}  // namespace Engine
