/*
 * Shows a quick match being found, then opens the table. Enabling the screen fills in both players
 * and starts a three second wait; when the entry animation ends, the coins fly and the pot counts
 * up. The wait hides the view, and the end of the exit animation loads the game scene. The coin
 * view resets its coins to the places noted in Awake before each flight, so it can be played
 * again. The wait runs from enabling, apart from the animations, so lengthening the coin show does
 * not delay the table.
 */
#include "match/LoadingMatchView.h"

#include "data/GameDataManager.h"
#include "data/PlayerDataModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/scenes/SceneController.h"
#include "framework/util/AppUtil.h"
#include "framework/util/Strings.h"
#include "framework/util/Tools.h"
#include "framework/views/BGView.h"
#include "framework/views/UIManager.h"
#include "match/LoadMatchUIView.h"
#include "match/MatchManager.h"
#include "match/PZLSettlementUIView.h"
#include "match/SelectEightGameType.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

using Vorel::Strings::Get;

// ----- Coins -----

namespace {

/// The coins' own sequence: a flourish must not move the game's seeded one.
float Bend() {
  // Static, so both coin views draw from one running sequence and the bends differ from coin to
  // coin.
  static std::minstd_rand sequence(20270102u);
  return std::uniform_real_distribution<float>(0.7f, 0.9f)(sequence);
}

glm::vec2 ScreenCentre(Engine::Transform& transform) {
  if (auto* rect = transform.GetGameObject().GetComponent<Engine::RectTransform>()) return rect->ScreenRect().Center();
  return glm::vec2(transform.Position());
}

}  // namespace

void CoinsAniView::Awake() {
  starts_.clear();
  // An empty slot still gets an entry, which keeps starts_ and coins matched by index.
  for (const auto& coin : coins) starts_.push_back(coin ? coin->GetTransform().LocalPosition() : glm::vec3(0.0f));
}

void CoinsAniView::OnEnable() {
  // Old tweens go first, or they would move and recolour the coins again after the reset. Alpha 0
  // keeps the coins unseen until their flight fades them in.
  for (auto& tween : tweens_) tween.Kill();
  tweens_.clear();
  for (size_t i = 0; i < coins.size() && i < starts_.size(); ++i) {
    if (Engine::Image* coin = coins[i].Get()) {
      coin->GetTransform().SetLocalPosition(starts_[i]);
      coin->color.w = 0.0f;
    }
  }
}

void CoinsAniView::Play() {
  if (Engine::GameObject* landing = target.Get()) {
    Play(landing->GetTransform());
  } else {
    Engine::Log().error("{}: CoinsAniView has no landing points", Name());
  }
}

bool CoinsAniView::Play(Engine::Transform& landing) {
  // Puts the coins back at rest before their screen centres are measured below; measured in
  // mid-flight, the offsets would be wrong.
  OnEnable();
  const auto& points = landing.GetGameObject().Children();
  const bool counted = points.size() == coins.size();
  if (!counted) Engine::Log().error("CoinsAniView {}: count is fault ({} coins, {} landing points)", Name(), coins.size(), points.size());
  for (size_t i = 0; i < coins.size() && i < starts_.size(); ++i) {
    Engine::Image* coin = coins[i].Get();
    if (!coin) continue;
    // Extra coins share the last point; with no points at all they land on the target itself.
    Engine::Transform& point = points.empty() ? landing : points[std::min(i, points.size() - 1)]->GetTransform();
    const glm::vec2 d = ScreenCentre(point) - ScreenCentre(coin->GetTransform());
    const glm::vec3 start = starts_[i];
    const float bend = Bend();
    // The middle point makes the curve: the coin first travels sideways, then turns to its goal.
    // For an offset of (200, 100) and a bend of 0.8 it passes (160, 0) and ends at (200, 100),
    // both relative to its start.
    auto path = std::make_shared<Engine::CatmullRomPath>(
        std::vector<glm::vec3>{start, start + glm::vec3(d.x * bend, 0.0f, 0.0f), start + glm::vec3(d.x, d.y, 0.0f)});
    const float delay = static_cast<float>(i) * kStagger;
    // Shared by the tween's getter and setter, which outlive this call.
    auto progress = std::make_shared<float>(0.0f);
    Engine::Transform* moved = &coin->GetTransform();
    Engine::Tween flight = Engine::Tweens::To([progress] { return *progress; },
                                              [progress, path, moved](float u) {
                                                *progress = u;
                                                moved->SetLocalPosition(path->Evaluate(u));
                                              },
                                              1.0f, kFlightTime)
                               .SetDelay(delay)
                               .SetTarget(coin);
    if (_animationCurve) flight.SetEase(*_animationCurve);
    tweens_.push_back(flight);
    const auto get = [coin] { return coin->color; };
    const auto set = [coin](glm::vec4 c) { coin->color = c; };
    tweens_.push_back(Engine::Tweens::Fade(get, set, 1.0f, 0.4f).SetDelay(delay).SetTarget(coin));
    // Each coin fades in for 0.4 s, stays for 0.3 and fades out for 0.4. The fade out starts at
    // 0.7 s, just before the 0.8 s flight lands.
    tweens_.push_back(Engine::Tweens::Fade(get, set, 0.0f, 0.4f).SetDelay(delay + 0.4f + 0.3f).SetTarget(coin));
  }
  return counted;
}

float CoinsAniView::Duration() const {
  // The last coin's delay plus the 1.1 s its fades take: 10 coins give 9 * 0.03 + 1.1 = 1.37 s.
  // The last fade out is included, so this is longer than the flight alone.
  return coins.empty() ? 0.0f : static_cast<float>(coins.size() - 1) * kStagger + 1.1f;
}

// ----- The matching screen -----

void LoadingMatchView::Fill() {
  const int32_t stake = MatchManager::GetInstance()->CardStake();
  if (auto* text = _user1Coin.Get()) text->text = FormatN0(stake);
  if (auto* text = _user2Coin.Get()) text->text = FormatN0(stake);
  if (auto* text = potText.Get()) text->text = "0";
  if (auto* text = status.Get()) text->text = Get("quick.matching.searching");
  const auto player = GameDataManager::GetPlayerData();
  const auto opponent = LoadMatchUIView::defaultModel();
  const auto show = [this](size_t slot, Engine::Text* name, Engine::Text* level, Engine::Image* photo,
                           const PlayerDataModel& who) {
    if (name) name->text = who.name;
    if (level) level->text = Vorel::Strings::Format("quick.level", who.level);
    // A portrait still loading for this slot is stopped first, so a slow earlier load cannot
    // replace the newer picture.
    if (portraits_[slot]) Engine::StopRoutine(*portraits_[slot]);
    portraits_[slot].reset();
    if (photo && !who.titlePhoto.empty()) {
      portraits_[slot] = Engine::StartRoutine(AppUtil::LoadSpriteToUrl(who.titlePhoto, Engine::Ref<Engine::Image>(photo)));
    }
  };
  if (player) show(0, user1Name.Get(), user1Level.Get(), user1Photo.Get(), *player);
  if (opponent) show(1, user2Name.Get(), user2Level.Get(), user2Photo.Get(), *opponent);
}

void LoadingMatchView::OnEnable() {
  // Sets a fixed label by its path in the layout; a path or text component that is not there is
  // passed over.
  const auto label = [this](const char* path, const char* key) {
    if (Engine::Transform* found = GetTransform().Find(path)) {
      if (auto* text = found->GetGameObject().GetComponent<Engine::Text>()) text->text = Get(key);
    }
  };
  label("Root/Title", "quick.matching.title");
  label("Root/Left/caption", "quick.matching.caption.local");
  label("Root/Right/caption", "quick.matching.caption.rival");
  label("Root/Pot/label", "quick.matching.pot");
  label("Root/Hint", "quick.matching.hint");
  Fill();
  // Restarts the wait, so a timer from an earlier showing cannot close this one early.
  StopRoutine(wait_);
  Engine::Ref<LoadingMatchView> self(this);
  wait_ = StartRoutine(Tools::WaitForSeconds(kWaitSeconds, [self] {
    if (self) UIManager::GetInstance()->Disable<LoadingMatchView>();
  }));
}

void LoadingMatchView::OnDisable() {
  StopRoutine(wait_);
  pot_.Kill();
}

// The coins wait for the entry to end because their flights are measured once, at launch, and hold
// only for a layout that has come to rest.
void LoadingMatchView::EnterAnimEnd(ContentPtr content) {
  AnimUIView::EnterAnimEnd(std::move(content));
  ShowMenuBackground(false);
  PlayAni();
}

void LoadingMatchView::PlayAni() {
  if (auto* coins = _user1CoinAni.Get()) coins->Play();
  if (auto* coins = _user2CoinsAni.Get()) coins->Play();
  // The pot counts up as the coins arrive.
  if (Engine::Text* text = potText.Get()) {
    auto shown = std::make_shared<float>(0.0f);
    pot_.Kill();
    // Both players pay in, so the pot ends at twice the stake: 500 each counts up to 1000. The
    // delay of 0.3 s and the 0.9 s count finish at 1.2 s, just when the status below changes to
    // "found".
    pot_ = Engine::Tweens::To([shown] { return *shown; },
                              [shown, text](float v) {
                                *shown = v;
                                text->text = FormatN0(std::llround(v));
                              },
                              2.0f * static_cast<float>(MatchManager::GetInstance()->CardStake()), 0.9f)
               .SetDelay(0.3f)
               .SetTarget(text);
  }
  Engine::Ref<LoadingMatchView> self(this);
  StartRoutine(Tools::WaitForSeconds(1.2f, [self] {
    if (!self) return;
    if (auto* text = self->status.Get()) text->text = Get("quick.matching.found");
  }));
}

// The scene loads only after the exit animation. No room is passed, unlike the versus screen's
// entry.
void LoadingMatchView::ExitAnimEnd(ContentPtr content) {
  AnimUIView::ExitAnimEnd(std::move(content));
  UIManager& ui = *UIManager::GetInstance();
  if (ui.IsKnown<BGView>()) ui.Disable<BGView>();
  SceneController::LoadTo(SceneController::Scene_Game);
}
