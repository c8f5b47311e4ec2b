#include "match/TablePause.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/views/UIManager.h"
#include "match/MatchManager.h"

bool TablePause::HoldingViewOpen() const {
  // Leaving from the pause menu: the server's answer comes on game time, so the game runs on.
  if (MatchManager::GetInstance()->Exiting()) return false;
  Engine::GameObject* root = UIManager::GetInstance()->GetUIRoot();
  if (!root) return false;
  for (const std::string& name : holdingViews) {
    const Engine::Transform* view = root->GetTransform().Find(name);
    if (view && view->GetGameObject().ActiveSelf()) return true;
  }
  return false;
}

void TablePause::LateUpdate() { Hold(HoldingViewOpen()); }

void TablePause::OnDisable() { Hold(false); }

void TablePause::Hold(bool hold) {
  if (hold == holding_) return;
  holding_ = hold;
  Engine::Time::SetTimeScale(hold ? 0.0 : 1.0);
}
