#include "engine/EngineComponents.h"

#include "engine/camera/Camera.h"
#include "engine/core/Template.h"

namespace Engine {

void RegisterEngineComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace Engine
