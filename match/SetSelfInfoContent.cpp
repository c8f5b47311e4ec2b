#include "match/SetSelfInfoContent.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/util/AppUtil.h"
#include "match/PlayerMessage.h"

#include <string>

void SetSelfInfoContent::SetContent(const PlayerMessage& player) {
  if (Engine::Image* avatar = averate.Get(); avatar && !player.titlePhoto.empty()) {
    StartRoutine(AppUtil::LoadSpriteToUrl(player.titlePhoto, averate));
  }
  if (Engine::Text* name = username.Get()) name->text = player.name;
  if (Engine::Text* level = userLevel.Get()) level->text = std::to_string(player.level);
}
