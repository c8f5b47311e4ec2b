/*
 * Picks the main camera and converts between world positions and reference-screen pixels. Both
 * conversions measure along the camera's own right, up and forward axes from its position and
 * share UnitsPerPixel, so one undoes the other.
 */
#include "engine/camera/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace Engine {

Camera* Camera::Main() {
  Runtime* runtime = Runtime::CurrentOrNull();
  if (!runtime) return nullptr;
  Camera* fallback = nullptr;
  for (Camera* camera : runtime->FindObjectsOfType<Camera>()) {
    if (!camera->IsActiveAndEnabled()) continue;
    if (camera->GetGameObject()->CompareTag("MainCamera")) return camera;
    // Remembers the first usable camera, but the search goes on because a tagged one later in the
    // list still wins.
    if (!fallback) fallback = camera;
  }
  return fallback;
}

float Camera::UnitsPerPixel() const {
  // The view is twice `orthographicSize` high: size 6 on a screen 1200 pixels high gives 12 / 1200
  // = 0.01.
  return 2.0f * orthographicSize / static_cast<float>(Screen::Height());
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const Transform& t = GetTransform();
  const glm::vec3 d = world - t.Position();
  const float pixelsPerUnit = 1.0f / UnitsPerPixel();
  return {static_cast<float>(Screen::Width()) * 0.5f + glm::dot(d, t.Right()) * pixelsPerUnit,
          static_cast<float>(Screen::Height()) * 0.5f + glm::dot(d, t.Up()) * pixelsPerUnit, glm::dot(d, t.Forward())};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const Transform& t = GetTransform();
  const float unitsPerPixel = UnitsPerPixel();
  const float dx = (screen.x - static_cast<float>(Screen::Width()) * 0.5f) * unitsPerPixel;
  const float dy = (screen.y - static_cast<float>(Screen::Height()) * 0.5f) * unitsPerPixel;
  return t.Position() + t.Right() * dx + t.Up() * dy + t.Forward() * screen.z;
}

}  // namespace Engine
