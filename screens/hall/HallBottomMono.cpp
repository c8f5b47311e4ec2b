#include "screens/hall/HallBottomMono.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void HallBottomMono::Awake() {
  const auto buttonAt = [this](const char* name) -> Engine::Button* {
    Engine::Transform* found = GetTransform().Find(name);
    return found ? found->GetGameObject().GetComponent<Engine::Button>() : nullptr;
  };
  taskBtn = buttonAt("Task");
  rankBtn = buttonAt("Rank");
  // The missions screen comes later; until then the button says where it leads.
  if (auto* button = taskBtn.Get()) {
    button->onClick.AddListener([] { Engine::Log().info("hall: the daily missions (DailyUIView) are not part of this build yet"); });
  }
  // The ranking has no screen: its button does nothing.
}
