#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/events/AppEvent.h"
#include "framework/views/AbsContent.h"
#include "framework/views/AnimUIView.h"

#include <glm/glm.hpp>

class WhiteHitPointUIHandleMono;

struct GameMainUINewContent : AbsContent {};

/// The screen over the table during a game: coin and cash counters with the way to the shop,
/// the shot controls (power slider, spin), the scoreboard, the prop bar and the foul tip.
class GameMainUIViewNew : public AnimUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::GameMainUINew; }
  uint32_t FrameHooks() const override { return 0; }

  Engine::Ref<WhiteHitPointUIHandleMono> _hitPointMono;
  Engine::Ref<Engine::Button> _gotoShop;
  Engine::Ref<Engine::Text> _coinText;
  Engine::Ref<Engine::Button> _gotoShopCash;
  Engine::Ref<Engine::Text> _cashText;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Hands the spin to the cue of the player at the table.
  void SetHitPoint(glm::vec2 v);
  void GotoShopListener();

 protected:
  void StartUp() override;

 private:
  void OnBallStopRollEnd(const Reg::AppEvent& evt);
  /// The coin and cash counters from the player record (a purchase in the shop changes them).
  void OnCoinChanged(const Reg::AppEvent& evt);
};
