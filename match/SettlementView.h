#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "framework/views/AbsContent.h"
#include "framework/views/AnimUIView.h"
#include "match/SingleGameDataModel.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace Engine

class CoinsAniView;

/// What the two-player result view shows: the score sheet of the game.
struct SettlementContent : AbsContent {
  SettlementContent() = default;
  explicit SettlementContent(std::shared_ptr<SingleGameDataModel> sheet) : model(std::move(sheet)) {}
  std::shared_ptr<SingleGameDataModel> model;
};

/// What a quick match pays the local player: twice the stake and his own balls + 2 in
/// experience when he won, nothing when he lost.
struct CardGamePayout {
  bool localWins = false;
  int32_t localID = -1;
  /// The other player on the sheet (the computer is 0); -1 when the sheet has none.
  int32_t otherID = -1;
  int32_t coins = 0;
  int32_t exp = 0;

  static CardGamePayout For(const SingleGameDataModel& sheet, int32_t localID, int32_t stake);
};

/// One player's panel of the result: his counts, won or lost, and the coins he gets.
class UserPanelView : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }

  Engine::Ref<Engine::Text> goalBallText;
  Engine::Ref<Engine::Text> attackOtherBallText;
  Engine::Ref<Engine::GameObject> winGameObject;
  glm::vec4 Win_bg{0.09f, 0.64f, 0.39f, 1.0f};
  glm::vec4 Lose_bg{0.2f, 0.24f, 0.3f, 1.0f};
  Engine::Ref<Engine::Image> board;
  Engine::Ref<Engine::Text> getCoin;
  Engine::Ref<Engine::Text> nameText;
  Engine::Ref<Engine::Text> resultText;

  void SetContent(int32_t goalCount, int32_t otherBallCount);
  void SetName(const std::string& name);
  /// Won: the win mark, the winner's board and "+" twice the stake.
  void SetWin(int32_t stake);
  /// Lost: no mark, the loser's board and "+0".
  void SetLose();
};
class User1PanelView : public UserPanelView {};
class User2PanelView : public UserPanelView {};

/// The result of a quick match: both players' counts, who won, the coins flying to the
/// winner's side, and the local player paid when he won (once per game). "Rematch" takes the
/// stake again and goes back through the matching screen; "Back" returns to the hall.
class SettlementView : public AnimUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::Settlement; }
  uint32_t FrameHooks() const override { return 0; }

  Engine::Ref<User1PanelView> _user1PanelView;
  Engine::Ref<User2PanelView> _user2PanelView;
  Engine::Ref<CoinsAniView> coinsAni;
  Engine::Ref<Engine::GameObject> user1Pos;
  Engine::Ref<Engine::GameObject> user2Pos;
  /// Whether the hall is to open the matching screen (the rematch's stake was paid).
  bool isHome = false;
  Engine::Ref<Engine::Button> rematchBtn;
  Engine::Ref<Engine::Button> backBtn;
  Engine::Ref<Engine::Text> title;
  Engine::Ref<Engine::Text> walletText;

  void Display(ContentPtr content) override;
  void EnterAnimEnd(ContentPtr content) override;
  void ExitAnimEnd(ContentPtr content) override;

  /// Rematch: takes the stake; paid, the view hides and the hall opens the matching screen;
  /// short of coins, the player is told and stays.
  void LoadToMatch();
  /// Back to the hall.
  void Back();

  /// The payout of the sheet last shown.
  const CardGamePayout& Payout() const { return payout_; }

 protected:
  void StartUp() override;

 private:
  /// Pays `payout` unless this sheet was paid already.
  void Pay(const std::shared_ptr<SingleGameDataModel>& sheet, const CardGamePayout& payout);
  void Leave(bool home);

  CardGamePayout payout_;
  /// The sheets paid so far: a sheet shown again is not paid again.
  std::vector<std::weak_ptr<SingleGameDataModel>> paid_;
  Engine::Tween wallet_;
  bool leaving_ = false;
};
