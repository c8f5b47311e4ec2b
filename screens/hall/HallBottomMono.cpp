/*
 * Finds the bar's two buttons by child name on Awake and hooks their clicks: one opens the daily
 * missions view with new content, the other shows the ranking notice. A button the layout lacks is
 * left out without a log line.
 */
#include "screens/hall/HallBottomMono.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/bind/Binder.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "screens/hall/RankingNotice.h"
#include "screens/missions/DailyUIView.h"

#include <memory>

void HallBottomMono::Awake() {
  const auto buttonAt = [this](const char* name) -> Engine::Button* {
    Engine::Transform* found = GetTransform().Find(name);
    return found ? found->GetGameObject().GetComponent<Engine::Button>() : nullptr;
  };
  taskBtn = buttonAt("Task");
  rankBtn = buttonAt("Rank");
  if (auto* button = taskBtn.Get()) {
    button->onClick.AddListener([] { UIManager::GetInstance()->Display<DailyUIView>(std::make_shared<DailyContent>()); });
  }
  if (Engine::Transform* label = GetTransform().Find("Rank/Text")) {
    if (auto* text = label->GetGameObject().GetComponent<Engine::Text>()) Vorel::Strings::Show(text, "rank.button");
  }
  if (auto* button = rankBtn.Get()) {
    // The server operation is fetched from the binder at each click, so the handler holds no
    // instance between clicks.
    button->onClick.AddListener([] { RankingNotice::Show(Vorel::Bind::Binder::GetInstance<IServerOperation>()); });
  }
}
