#include "engine/render/DiscRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Painter.h"

namespace Engine {

void DiscRenderer::Draw(WorldView& view) {
  Painter& painter = view.painter;
  const glm::vec2 centre = view.ToScreen(GetTransform().Position() + offset);
  const float r = radius * view.pixelsPerUnit;
  if (r <= 0.0f) return;
  if (rimColor.w > 0.0f && rimWidth > 0.0f) painter.FillCircle(centre, r + rimWidth * view.pixelsPerUnit, rimColor);
  if (!depth) {
    painter.FillCircle(centre, r, color);
    return;
  }
  // Rings from a lighter edge to the colour in the middle, a little off-centre toward the
  // bottom-right so the hole's far wall catches the light from the top-left.
  const glm::vec3 edge = glm::min(glm::vec3(color) + glm::vec3(0.16f), glm::vec3(1.0f));
  const int steps = 10;
  for (int i = 0; i < steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps - 1);
    const glm::vec3 c = edge + (glm::vec3(color) - edge) * t;
    const float k = 1.0f - 0.32f * t;
    painter.FillCircle(centre + glm::vec2(0.18f, -0.18f) * r * (1.0f - k), r * k, glm::vec4(c, color.w));
  }
}

uint64_t DiscRenderer::VisualHash() const {
  return VisualHasher().Add(color).Add(radius).Add(rimColor).Add(rimWidth).Add(offset).Add(depth).Value();
}

}  // namespace Engine
