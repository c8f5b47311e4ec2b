#include "match/PlayerInfoContentMatch.h"

#include "data/PlayerDataModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/util/AppUtil.h"

#include <string>

void PlayerInfoContentMatch::Content(const PlayerDataModel& player) {
  Clear();
  if (headImage.Get() && !player.titlePhoto.empty()) {
    loading_ = Engine::StartRoutine(AppUtil::LoadSpriteToUrl(player.titlePhoto, headImage));
  }
  if (Engine::Text* name = username.Get()) name->text = player.name;
  if (Engine::Text* shown = level.Get()) {
    shown->text = std::to_string(player.level);
    if (Engine::Transform* pill = shown->GetTransform().Parent()) pill->GetGameObject().SetActive(true);
  }
}

void PlayerInfoContentMatch::ShowNobody(const char* key) {
  Clear();
  if (Engine::Text* name = username.Get()) name->SetKey(key);
  if (Engine::Text* shown = level.Get()) {
    if (Engine::Transform* pill = shown->GetTransform().Parent()) pill->GetGameObject().SetActive(false);
  }
}

void PlayerInfoContentMatch::Clear() {
  // A newer player replaces a portrait still on its way, so a slow old picture never lands last.
  if (loading_) Engine::StopRoutine(*loading_);
  loading_.reset();
  // The shipped silhouette stands in until a player's own picture arrives, and for nobody: an
  // empty portrait would show as a blank white disc.
  if (Engine::Image* portrait = headImage.Get()) portrait->SetTexture(AppUtil::LoadSpriteByRes(PlayerDataModel::DEFAULT_TITLE_PHOTO));
  if (Engine::Text* name = username.Get()) name->text.clear();
  if (Engine::Text* shown = level.Get()) shown->text.clear();
}
