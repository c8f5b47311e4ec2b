#pragma once

#include "data/EightBallCardModel.h"
#include "data/GameModelManager.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class ScrollRect;
class Text;
class Transform;
}  // namespace Engine

/// What the mode chooser is shown with (nothing).
struct ChoiseModelContent : AbsContent {};
/// What the card carousel is shown with (nothing).
struct SelectTypeContent : AbsContent {};

/// The frame of a quick match, under the card carousel: its title, the player's coins and the
/// way back to the hall. Entering it enters the 8-ball mode (the game's one mode): it raises
/// SCENE_ENTER_EIGHT_MODEL and opens the carousel.
class ChoiseModel : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::ChoiseModelUI; }
  uint32_t FrameHooks() const override { return 0; }

  Engine::Ref<Engine::Button> backBtn;
  Engine::Ref<Engine::Text> coinText;
  Engine::Ref<Engine::Text> title;

  void Display(ContentPtr content) override;
  void EnterAnimEnd(ContentPtr content) override;
  /// Closes the carousel and the frame; the hall comes back.
  void Back();

 protected:
  void StartUp() override;
};

/// One card of the carousel: its stake, the level it needs and what a win pays. Locked below
/// the card's level (button off, lock shown). Each frame it is scaled by its place on screen,
/// largest in the middle: 1 + scaleValue * |x / (W / 2)| with x mirrored past the middle.
class EnhanceItem : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kUpdate; }

  std::shared_ptr<EightBallCardModel> model;
  Engine::Ref<Engine::GameObject> LockObj;
  float scaleValue = 0.7f;
  Engine::Ref<Engine::Button> button;
  Engine::Ref<Engine::Text> stakeText;
  Engine::Ref<Engine::Text> levelText;
  Engine::Ref<Engine::Text> winText;
  Engine::Ref<Engine::Text> lockText;
  Engine::Ref<Engine::Text> playText;

  /// The scale at horizontal screen position `x` on a screen `width` wide.
  static float ScaleAt(float x, float width, float scaleValue);

  void Awake() override;
  void Update() override;
  /// Shows `card` on the item.
  void SetModel(std::shared_ptr<EightBallCardModel> card);
  void Lock();
  void UnLock();
  /// Chooses this card: the stake is taken and the matching screen opens, or the player is
  /// told his coins are short (nothing taken).
  void OnClick();
};

/// The card carousel of a quick match: one item per card of the card table, scrolled sideways.
/// A table that cannot be read, or rows that make no card, are logged and left out; the
/// carousel then says it has no tables and nothing can be paid.
class SelectEightGameType : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::GameTypeUI; }
  uint32_t FrameHooks() const override { return 0; }

  std::vector<Engine::Ref<EnhanceItem>> _eightItems;
  Engine::Ref<Engine::ScrollRect> _scrollRect;
  /// The scroll area's content the items go into, and the template of one item.
  Engine::Ref<Engine::GameObject> itemParent;
  std::string itemTemplate = "View/EnhanceItem";
  /// Shown instead of the cards when there are none.
  Engine::Ref<Engine::GameObject> emptyState;
  /// The panel that slides up when shown (the view's first child).
  Engine::Ref<Engine::GameObject> panel;
  glm::vec3 orginPos{0.0f};

  using CardRows = std::function<const std::vector<std::shared_ptr<EightBallCardModel>>&()>;
  /// Where the cards come from: the card table.
  CardRows cardRows = [] () -> const std::vector<std::shared_ptr<EightBallCardModel>>& {
    return GameModelManager::CardsModels();
  };

  /// The cards of `rows` that can be played: rows with a negative stake or level are left out
  /// with a log line; a table that cannot be read gives none (and a log line).
  static std::vector<std::shared_ptr<EightBallCardModel>> LoadCards(const CardRows& rows);

  void OnEnable() override;
  void Display(ContentPtr content) override;
  void Disable(ContentPtr content) override;

 protected:
  void StartUp() override;

 private:
  void BuildItems();
  /// Locks and unlocks the items by the player's level now.
  void RefreshLocks();
  Engine::Tween slide_;
  bool built_ = false;
};

/// Takes the stake of `card` and opens the matching screen, hiding the quick match's frame, the
/// carousel and the hall; with too few coins shows the yes/no pop-up instead (ShowCoinsShort,
/// whose OK goes back to the hall's rooms) and takes nothing. The card becomes the match
/// manager's entry card either way. Returns whether the stake was taken.
bool ChooseEntryCard(const std::shared_ptr<EightBallCardModel>& card);
/// The yes/no pop-up of a stake of `stake` coins the player cannot pay. Coins are won in the
/// hall's rooms (the shop sells props for coins, it has none to sell), so OK closes it and runs
/// `toTheRooms`, which leads there; the other button only closes it, to choose another table.
void ShowCoinsShort(int32_t stake, std::function<void()> toTheRooms);
/// Leaves the quick match's frame and carousel for the hall (the frame's back button).
void BackToTheRooms();
/// Shows or hides the menus' background. The quick match's screens are opaque: once one has
/// faded in, the background under it goes (its large soft shapes cost most of a software
/// frame), and it comes back before the hall does.
void ShowMenuBackground(bool shown);
