/*
 * Shows the result of a card game, pays the winner and leads back to the hall or into a rematch.
 * Display works out a CardGamePayout from the score sheet, fills both player panels, pays, and
 * then lets the wallet count up from the balance it read beforehand. The payout is kept for
 * EnterAnimEnd, which sends the coins to one side. Both buttons leave through Leave, which closes
 * the view; the scene is loaded when the exit animation has ended. A list of sheets already paid
 * keeps a second display of the same game from paying again.
 */
#include "match/SettlementView.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/events/EventDistribute.h"
#include "framework/scenes/SceneController.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "match/LoadMatchUIView.h"
#include "data/PlayerDataModel.h"
#include "match/LoadingMatchView.h"
#include "match/MatchManager.h"
#include "match/PZLSettlementUIView.h"
#include "match/SelectEightGameType.h"

#include <algorithm>
#include <cmath>
#include <utility>

using Vorel::Strings::Format;
using Vorel::Strings::Get;

namespace {

// Takes a null transform and gives null back, so the result of Find can be passed straight in when
// the layout lacks that path.
template <class T>
T* Found(Engine::Transform* transform) {
  return transform ? transform->GetGameObject().GetComponent<T>() : nullptr;
}

}  // namespace

// The opponent is the first id on the sheet that is not the local one; with no such entry otherID
// keeps its default, as coins and exp do when the local player has not won.
CardGamePayout CardGamePayout::For(const SingleGameDataModel& sheet, int32_t localID, int32_t stake) {
  CardGamePayout payout;
  payout.localID = localID;
  for (const auto& [id, counts] : sheet.PlayerDatas) {
    if (id != localID) {
      payout.otherID = id;
      break;
    }
  }
  // -1 is "nobody won", never a win of a player who has not logged in.
  payout.localWins = sheet.WinID == localID && localID != -1;
  if (payout.localWins) {
    // A stake of 500 won with 7 balls pays 1000 coins and 7 + 2 = 9 experience. A negative stake
    // counts as 0, and a winner without an entry on the sheet still gets the 2 experience.
    payout.coins = 2 * std::max(stake, 0);
    const auto own = sheet.PlayerDatas.find(localID);
    payout.exp = (own != sheet.PlayerDatas.end() ? std::max(own->second.GoalBallCount, 0) : 0) + 2;
  }
  return payout;
}

// ----- A player's panel -----

void UserPanelView::SetContent(int32_t goalCount, int32_t otherBallCount) {
  if (auto* text = goalBallText.Get()) text->text = Format("quick.result.own", goalCount);
  if (auto* text = attackOtherBallText.Get()) text->text = Format("quick.result.other", otherBallCount);
}

void UserPanelView::SetName(const std::string& name) {
  if (auto* text = nameText.Get()) text->text = name;
}

// SetWin and SetLose write the same four parts, so a panel used again carries nothing over from
// the game before. They only show the figures; the coins themselves move in Pay.
void UserPanelView::SetWin(int32_t stake) {
  if (auto* mark = winGameObject.Get()) mark->SetActive(true);
  if (auto* image = board.Get()) image->color = Win_bg;
  if (auto* text = getCoin.Get()) text->text = "+" + FormatN0(2LL * stake);
  if (auto* text = resultText.Get()) text->text = Get("quick.result.win");
}

void UserPanelView::SetLose() {
  if (auto* mark = winGameObject.Get()) mark->SetActive(false);
  if (auto* image = board.Get()) image->color = Lose_bg;
  if (auto* text = getCoin.Get()) text->text = "+0";
  if (auto* text = resultText.Get()) text->text = Get("quick.result.lose");
}

// ----- The result -----

void SettlementView::StartUp() {
  AnimUIView::StartUp();
  for (const auto& [path, key] : {std::pair{"Root/Vs/Text", "quick.vs"}, std::pair{"Root/User1/Crown/Star", "quick.result.crown"},
                                  std::pair{"Root/User2/Crown/Star", "quick.result.crown"}}) {
    if (auto* text = Found<Engine::Text>(GetTransform().Find(path))) text->text = Get(key);
  }
  Engine::Ref<SettlementView> self(this);
  if (auto* button = rematchBtn.Get()) {
    button->onClick.AddListener([self] {
      if (auto* view = self.Get()) view->LoadToMatch();
    });
    if (auto* text = Found<Engine::Text>(button->GetTransform().Find("Text"))) text->text = Get("quick.result.rematch");
  }
  if (auto* button = backBtn.Get()) {
    button->onClick.AddListener([self] {
      if (auto* view = self.Get()) view->Back();
    });
    if (auto* text = Found<Engine::Text>(button->GetTransform().Find("Text"))) text->text = Get("quick.back");
  }
}

void SettlementView::Display(ContentPtr content) {
  auto shown = std::dynamic_pointer_cast<SettlementContent>(content);
  // Returns before the base class is told to display, so neither the flags nor the last payout
  // change.
  if (!shown || !shown->model) {
    Engine::Log().error("SettlementView: shown without a score sheet; nothing is paid");
    return;
  }
  // The same view can be shown again after it was left, so the flags set by Leave have to be
  // cleared, or both buttons would stay dead.
  leaving_ = false;
  isHome = false;
  AnimUIView::Display(content);
  const SingleGameDataModel& sheet = *shown->model;
  const int32_t stake = MatchManager::GetInstance()->CardStake();
  // Must be read before Pay changes the balance: the wallet starts its count here.
  const int32_t coinsBefore = GameDataManager::GetPlayerCoin();
  payout_ = CardGamePayout::For(sheet, GameDataManager::GetPlayerID(), stake);

  // The panels find their players by id: the local player on the left, the other on the right.
  const auto counts = [&sheet](int32_t id) {
    const auto found = sheet.PlayerDatas.find(id);
    // An id that is not on the sheet, such as that of a missing opponent, shows the counts of a
    // default PlayerData.
    return found != sheet.PlayerDatas.end() ? found->second : SingleGameDataModel::PlayerData{};
  };
  UserPanelView* local = _user1PanelView.Get();
  UserPanelView* other = _user2PanelView.Get();
  const auto localCounts = counts(payout_.localID);
  const auto otherCounts = counts(payout_.otherID);
  if (local) {
    local->SetContent(localCounts.GoalBallCount, localCounts.AttackOtherBallCount);
    local->SetName(GameDataManager::GetName());
  }
  if (other) {
    other->SetContent(otherCounts.GoalBallCount, otherCounts.AttackOtherBallCount);
    // The computer plays under the default opponent's face, as on the matching screen.
    const auto message = MatchManager::GetInstance()->GetPlayerMessageByID(payout_.otherID);
    other->SetName(message && message->playerType != PlayerType::Ai ? message->name : LoadMatchUIView::defaultModel()->name);
  }
  // If nobody won, WinID is -1 and this is false as well as localWins, so both panels show a loss.
  const bool otherWins = !payout_.localWins && sheet.WinID == payout_.otherID && payout_.otherID != -1;
  if (local) payout_.localWins ? local->SetWin(stake) : local->SetLose();
  if (other) otherWins ? other->SetWin(stake) : other->SetLose();
  if (auto* text = title.Get()) text->text = Get(payout_.localWins ? "quick.result.title.win" : "quick.result.title.lose");

  Pay(shown->model, payout_);

  // The balance counts up to what was paid.
  if (Engine::Text* text = walletText.Get()) {
    const int32_t after = GameDataManager::GetPlayerCoin();
    text->text = FormatN0(coinsBefore);
    wallet_.Kill();
    // After a loss or a game already paid the balance is unchanged and the text just stands. A win
    // that lifts 1,000 to 2,000 holds the old figure for 0.6 seconds and then counts up for 0.9.
    if (after != coinsBefore) {
      auto value = std::make_shared<float>(static_cast<float>(coinsBefore));
      wallet_ = Engine::Tweens::To([value] { return *value; },
                                   [value, text](float v) {
                                     *value = v;
                                     text->text = FormatN0(std::llround(v));
                                   },
                                   static_cast<float>(after), 0.9f)
                    .SetDelay(0.6f)
                    .SetTarget(text);
    }
  }
}

void SettlementView::Pay(const std::shared_ptr<SingleGameDataModel>& sheet, const CardGamePayout& payout) {
  // Sheets are told apart by object, not by content, and held weakly, so remembering them does not
  // keep them alive; entries whose sheet is gone are swept out here.
  std::erase_if(paid_, [](const auto& held) { return held.expired(); });
  for (const auto& held : paid_) {
    if (held.lock() == sheet) {
      Engine::Log().info("SettlementView: this game was paid already");
      return;
    }
  }
  // Noted before the win check and before any coins move, so a lost game is on the list too and no
  // path through the rest can pay a sheet twice.
  paid_.push_back(sheet);
  if (!payout.localWins) return;
  // The event goes out only when the balance really changed. Experience does not depend on it: a
  // win at stake 0 still earns its share.
  if (payout.coins > 0 && GameDataManager::ChangePlayerCoin(payout.coins)) {
    Reg::EventDistribute::DisposeEvent(Reg::AppEventType::ADD_SELF_COIN, payout.coins);
  }
  GameDataManager::AddExp(payout.exp);
}

void SettlementView::EnterAnimEnd(ContentPtr content) {
  AnimUIView::EnterAnimEnd(std::move(content));
  // Done once the entry animation is over, since the background may still be seen behind the view
  // until then.
  ShowMenuBackground(false);
  // The pot flies to the winner's side.
  Engine::GameObject* side = payout_.localWins ? user1Pos.Get() : user2Pos.Get();
  if (auto* coins = coinsAni.Get(); coins && side) coins->Play(side->GetTransform());
}

void SettlementView::LoadToMatch() {
  // The view takes presses while its exit animation runs; without this check a second press would
  // take another stake.
  if (leaving_) return;
  const int32_t stake = MatchManager::GetInstance()->CardStake();
  // The new stake is taken here, before leaving. If it is refused, leaving_ stays false and the
  // result remains open, so the pop-up's OK can still call Back and its other button returns to a
  // working view.
  if (!GameDataManager::ChangePlayerCoin(-stake)) {
    Engine::Ref<SettlementView> self(this);
    ShowCoinsShort(stake, [self] {
      if (auto* view = self.Get()) view->Back();
    });
    return;
  }
  Leave(true);
}

void SettlementView::Back() {
  if (leaving_) return;
  Leave(false);
}

void SettlementView::Leave(bool home) {
  // Both values are set before Disable, because ExitAnimEnd reads isHome and further presses must
  // already be ignored.
  leaving_ = true;
  isHome = home;
  UIManager::GetInstance()->Disable<SettlementView>();
}

void SettlementView::ExitAnimEnd(ContentPtr content) {
  AnimUIView::ExitAnimEnd(std::move(content));
  // Loading waits for the end of the exit animation. Going by its use, isHome is true for a
  // rematch, whose stake has been taken, and false for a plain return.
  SceneController::LoadTo(SceneController::Scene_Hall, SceneController::SwitchType::None, isHome);
}
