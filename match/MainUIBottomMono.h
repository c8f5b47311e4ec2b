#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Vorel::DebugConsole {
struct Command;
}

/// The prop bar of the in-game view: the three table aids (longer guide, automatic power,
/// automatic aim), each a button with the count the player holds.
class MainUIBottomMono : public Engine::Component {
 public:
  /// The button's picture (a sprite path; empty for the flat shape) and tint while the player
  /// holds at least one, and while he holds none.
  std::string hasProp;
  glm::vec4 hasPropColor{1.0f};
  std::string notProp;
  glm::vec4 notPropColor{0.55f, 0.58f, 0.62f, 1.0f};

  Engine::Ref<Engine::Image> _lineLength;
  Engine::Ref<Engine::Text> _lineLengthNumText;
  Engine::Ref<Engine::Image> _autoPower;
  Engine::Ref<Engine::Text> _autoPowerNumText;
  Engine::Ref<Engine::Image> _autoAim;
  Engine::Ref<Engine::Text> _autoAimNumText;

  /// The testers' "添加道具" command, made once per run.
  static std::shared_ptr<Vorel::DebugConsole::Command> command;
  /// The bar the command refreshes (the latest one made).
  static Engine::Ref<MainUIBottomMono> current;

  void Awake() override;
  void OnEnable() override;
  uint32_t FrameHooks() const override { return 0; }

  /// Shows the counts of props 1-3 and the picture that goes with each.
  void Refresh();
  /// Uses prop `id` as kind T; a use refreshes the bar.
  template <class T>
  void UseProp(int32_t id);

 private:
  void Show(Engine::Image* button, Engine::Text* count, int32_t id);
};
