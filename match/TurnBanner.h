#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Text.h"
#include "framework/events/AppEvent.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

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
  /// Heights (the banner's anchored y, reference pixels from the screen's middle) it may take,
  /// by preference (below the middle first: the foul tip shows at the top); at each change of
  /// turn it takes the first clear of every ball.
  std::vector<float> placesY = {-150.0f, 150.0f, -215.0f, 215.0f};
  /// The first of `placesY` whose banner stays clear of every ball on screen (`ballsOnScreen`,
  /// reference pixels), else the one with the most room to them.
  static float ClearestPlace(const std::vector<float>& places, glm::vec2 bannerSize, const std::vector<glm::vec2>& ballsOnScreen);

 private:
  void OnChangeMember(const Reg::AppEvent& evt);
};
