#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Text.h"
#include "framework/events/AppEvent.h"
#include "pool/CoreBallPoolManager.h"

#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <string>

/// The foul tip of the in-game view: when a shot is judged a foul it slides in with the foul's
/// text, gives a shake and goes again. A new foul while the tip shows restarts its timing.
class FoulContentView : public Engine::Component {
 public:
  using FoulType = BallPoolCore::CoreBallPoolManager::FoulType;

  Engine::Ref<Engine::Text> content;
  std::string DisplayAni = "Display";
  std::string DisableAni = "Disable";
  /// The keys (in the string tables) of the texts for HitError, WhiteBallInPocket and
  /// WallNotEnough.
  std::string HitErrorContent = "foul.hit_error";
  std::string WhiteEnterContent = "foul.cue_ball_in";
  std::string HitBoardContent = "foul.no_cushion";

  /// Foul bit -> text key, in the order the tip lists them.
  std::map<FoulType, std::string>& foulContentDic() { return foulContentDic_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  uint32_t FrameHooks() const override { return 0; }

  void SetShowTips(const Reg::AppEvent& evt);
  void Show();
  /// Shows `text` on the tip as a foul's is shown; `good` news (a rack won) on a green card.
  void ShowLine(const std::string& text, bool good = false);
  /// The card's colour for good news (the layout sets it from the theme).
  glm::vec4 goodColor{1.0f};
  /// At the end of a room visit the tip says why it ended (a miss gets a line too).
  void OnGameOver(const Reg::AppEvent& evt);
  /// The tip's text for a judged shot: the texts of its foul bits, one line each; empty when
  /// the shot carries none of the listed fouls.
  std::string TextFor(FoulType foul) const;

 private:
  std::map<FoulType, std::string> foulContentDic_;
  Engine::Ref<Engine::Animation> FoulAni;
  Engine::Tween pendingHide_;
  std::optional<glm::vec4> foulColor_;
};
