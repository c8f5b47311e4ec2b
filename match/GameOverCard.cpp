/*
 * Shows and hides the end card of a stand-alone game. Start fills in the fixed texts and wires the
 * buttons, and OnEnable subscribes to the events and hides the card. GAME_OVER then leads through
 * OnGameOver to Show, which writes the winner line, and MATCH_PLAYERS_TO_UI_MSA hides the card
 * again.
 */
#include "match/GameOverCard.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "match/MatchManager.h"
#include "pool/SingleGameDataModel.h"
#include "match/VisitEndText.h"

#include <memory>

using Reg::AppEventType;
using Reg::EventDistribute;

void GameOverCard::Start() {
  if (Engine::GameObject* shown = card.Get()) {
    // Parts are found by path under the card; one that is missing or has no Text is skipped.
    const auto say = [shown](const char* path, const char* key) {
      Engine::Transform* part = shown->GetTransform().Find(path);
      if (Engine::Text* text = part ? part->GetGameObject().GetComponent<Engine::Text>() : nullptr) {
        text->text = Vorel::Strings::Get(key);
      }
    };
    say("Root/Card/Title", "table.end.title");
    say("Root/Card/PlayAgain/Text", "table.end.play_again");
    say("Root/Card/Quit/Text", "table.end.quit");
  }
  // Takes the address of the static action, not a copy, so an action assigned after Start still
  // runs on the next click. The statics outlive the buttons, which keeps the pointer valid.
  const auto wire = [](Engine::Button* button, const std::function<void()>* action) {
    if (!button) return;
    button->onClick.AddListener([action] {
      if (*action) (*action)();
    });
  };
  wire(playAgainButton.Get(), &PlayAgain);
  wire(quitButton.Get(), &Quit);
}

void GameOverCard::OnEnable() {
  EventDistribute::AddLintener(AppEventType::GAME_OVER, Reg::Callback::Create(this, &GameOverCard::OnGameOver));
  EventDistribute::AddLintener(AppEventType::MATCH_PLAYERS_TO_UI_MSA, Reg::Callback::Create(this, &GameOverCard::OnNewGame));
  Hide();
}

void GameOverCard::OnDisable() {
  EventDistribute::RemoveLister(AppEventType::GAME_OVER, Reg::Callback::Create(this, &GameOverCard::OnGameOver));
  EventDistribute::RemoveLister(AppEventType::MATCH_PLAYERS_TO_UI_MSA, Reg::Callback::Create(this, &GameOverCard::OnNewGame));
}

std::string GameOverCard::WinnerLine(int winID) {
  // -1 has to be caught before ParticipantName, as it stands for no player.
  if (winID == -1) return Vorel::Strings::Get("table.end.nobody");
  if (winID == GameDataManager::GetPlayerID()) return Vorel::Strings::Get("table.end.won");
  return Vorel::Strings::Format("table.end.won_by", ParticipantName(winID));
}

void GameOverCard::Show(int winID) {
  if (Engine::Text* text = winnerText.Get()) text->text = WinnerLine(winID);
  // Decided anew at each Show, so the buttons follow the actions set at that moment.
  if (Engine::Button* button = playAgainButton.Get()) button->GetGameObject()->SetActive(static_cast<bool>(PlayAgain));
  if (Engine::Button* button = quitButton.Get()) button->GetGameObject()->SetActive(static_cast<bool>(Quit));
  if (Engine::GameObject* shown = card.Get()) shown->SetActive(true);
}

void GameOverCard::Hide() {
  if (Engine::GameObject* shown = card.Get()) shown->SetActive(false);
}

void GameOverCard::OnGameOver(const Reg::AppEvent& evt) {
  if (MatchManager::GetInstance()->room) return;  // a visit ends on its result view
  // The pointer form of any_cast gives null on another type instead of throwing. A wrong type and
  // an empty sheet both end as -1, the "nobody" line.
  const auto* sheet = std::any_cast<std::shared_ptr<SingleGameDataModel>>(&evt.value);
  Show(sheet && *sheet ? (*sheet)->WinID : -1);
}

void GameOverCard::OnNewGame(const Reg::AppEvent&) { Hide(); }
