/*
 * Gives the pose to draw: the Rigidbody's interpolated one if the object has one, else the
 * transform's.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {

Rigidbody::Pose Renderer::DrawnPose() const {
  if (const auto* body = GetComponent<Rigidbody>()) {
    const Runtime* runtime = Runtime::CurrentOrNull();
    // Without a runtime the fraction is 1.
    return body->InterpolatedPose(runtime ? static_cast<float>(runtime->FixedStepFraction()) : 1.0f);
  }
  const Transform& t = GetTransform();
  return {t.Position(), t.Rotation()};
}

}  // namespace Engine
