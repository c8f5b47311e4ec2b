/*
 * Limits an object's world position to a range per enabled axis, writing the transform only when
 * clamping changed it.
 */
#include "pool/Constraint.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace BallPoolCore::Pool {

glm::vec3 Constraint::Clamp(glm::vec3 p) const {
  // With the default range, -12 becomes -10 and 12 becomes 10.
  if (constraintX) p.x = std::min(std::max(p.x, xAxis.x), xAxis.y);
  if (constraintY) p.y = std::min(std::max(p.y, yAxis.x), yAxis.y);
  if (constraintZ) p.z = std::min(std::max(p.z, zAxis.x), zAxis.y);
  return p;
}

void Constraint::LateUpdate() {
  Engine::Transform& t = GetTransform();
  const glm::vec3 position = t.Position();
  const glm::vec3 clamped = Clamp(position);
  if (clamped != position) t.SetPosition(clamped);
}

}  // namespace BallPoolCore::Pool
