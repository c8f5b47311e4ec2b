#include "screens/hall/HallBottomMono.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/bind/Binder.h"
#include "framework/util/Strings.h"
#include "screens/hall/RankingNotice.h"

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
  if (Engine::Transform* label = GetTransform().Find("Rank/Text")) {
    if (auto* text = label->GetGameObject().GetComponent<Engine::Text>()) text->text = Vorel::Strings::Get("rank.button");
  }
  if (auto* button = rankBtn.Get()) {
    button->onClick.AddListener([] { RankingNotice::Show(Vorel::Bind::Binder::GetInstance<IServerOperation>()); });
  }
}
