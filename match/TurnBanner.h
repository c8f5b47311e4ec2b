#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Text.h"
#include "framework/events/AppEvent.h"

#include <string>

namespace Engine {
class GameObject;
}

/// Tells the player whose turn it is: a short banner at every change of turn ("Your turn", or
/// the opponent's name), and a hint while the local player may place the cue ball by hand.
class TurnBanner : public Engine::Component {
 public:
  /// The banner; its Animation plays `showClip` (in, hold, out) at each change of turn.
  Engine::Ref<Engine::Animation> banner;
  Engine::Ref<Engine::Text> bannerText;
  std::string showClip = "Show";
  /// Shown while the local player has ball in hand.
  Engine::Ref<Engine::GameObject> ballInHandHint;
  /// String-table keys of the banner's two texts; {0} in the other's is the opponent's name.
  std::string yourTurnText = "turn.yours";
  std::string otherTurnText = "turn.other";

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  uint32_t FrameHooks() const override { return kUpdate; }

  /// The banner's text for a turn of player `id`.
  std::string TurnText(int id) const;
  /// Whether the hint belongs on screen now.
  static bool LocalPlayerHasBallInHand();

 private:
  void OnChangeMember(const Reg::AppEvent& evt);
};
