#include "match/SetSelfInfoContent.h"

#include "data/PlayerMessage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/util/AppUtil.h"

#include <string>

void SetSelfInfoContent::SetContent(const PlayerMessage& player) {
  // A newer player replaces a download still under way, so a slow old picture never lands
  // last. The load is not bound to this object: a panel hidden meanwhile still gets its picture
  // (the image owns the transfer, so destroying it drops the download).
  if (loading_) Engine::StopRoutine(*loading_);
  loading_.reset();
  if (Engine::Image* avatar = averate.Get(); avatar && !player.titlePhoto.empty()) {
    loading_ = Engine::StartRoutine(AppUtil::LoadSpriteToUrl(player.titlePhoto, averate));
  }
  if (Engine::Text* name = username.Get()) name->text = player.name;
  if (Engine::Text* level = userLevel.Get()) level->text = std::to_string(player.level);
  // The block stays hidden until it has a player, so the scoreboard never shows an empty card.
  GetGameObject()->SetActive(true);
}
