#pragma once

#include "data/PlayerDataModel.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <optional>

/// The hall's header: the player's portrait, name, level and experience (leading to his
/// profile), his coins (leading to the shop), his cash, and the settings.
class HallTopMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;
  void OnEnable() override;

  void SetPlayerData2UI(const PlayerDataModel& model);
  /// The coin count as "{0:###,###}" (empty for 0).
  void SetCoin(int32_t count);
  /// The cash count, formatted as the coins but "0" for none.
  void SetCash(int32_t count);

  Engine::Ref<Engine::Button> userInfoBtn;
  Engine::Ref<Engine::Text> userName;
  Engine::Ref<Engine::Image> userPhoto;
  Engine::Ref<Engine::Slider> userExp;
  Engine::Ref<Engine::Text> userExpText;
  Engine::Ref<Engine::Text> userLevel;
  Engine::Ref<Engine::Button> shopBtn;
  Engine::Ref<Engine::Text> coin;
  Engine::Ref<Engine::Text> cash;
  /// The hall's settings (child "Setting" of the header).
  Engine::Ref<Engine::Button> settingBtn;

 private:
  std::optional<Engine::RoutineHandle> loading_;
};
