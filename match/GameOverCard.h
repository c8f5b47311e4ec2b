#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/events/AppEvent.h"

#include <functional>
#include <string>

namespace Engine {
class GameObject;
}

/// The end of a stand-alone game on the table (not a room visit, which has its result view): a
/// card naming the winner, with "Play again" and "Quit" when the run offers them.
class GameOverCard : public Engine::Component {
 public:
  /// The card (hidden until a game ends), its winner line and its two buttons.
  Engine::Ref<Engine::GameObject> card;
  Engine::Ref<Engine::Text> winnerText;
  Engine::Ref<Engine::Button> playAgainButton;
  Engine::Ref<Engine::Button> quitButton;

  /// What the buttons do; a button whose action is empty is not shown.
  static inline std::function<void()> PlayAgain;
  static inline std::function<void()> Quit;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  uint32_t FrameHooks() const override { return 0; }

  /// The card's line for a game won by `winID` (-1: nobody).
  static std::string WinnerLine(int winID);
  void Show(int winID);
  void Hide();

 private:
  void OnGameOver(const Reg::AppEvent& evt);
  void OnNewGame(const Reg::AppEvent& evt);
};
