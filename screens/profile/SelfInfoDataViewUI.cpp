/*
 * Fills the player's profile screen and keeps experience bars in step with experience gains. When
 * the view is enabled, it has its card and statistics strip copy their figures from the live
 * player record; the top bar's buttons are wired once at start-up. The experience widgets work
 * apart from the view: those enabled share one follower list and one ADD_SELF_EXP handler. That
 * handler changes the record first and then animates the followers, which read their final figures
 * back from the record.
 */
#include "screens/profile/SelfInfoDataViewUI.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/AppUtil.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "screens/settings/SettingLocalViewUI.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

using Reg::AppEventType;
using Reg::EventDistribute;
using ScreenParts::At;
using Vorel::Strings::Get;

namespace {

// The width item positions are measured against, which puts the middle of the strip at x = 640.
constexpr float kReferenceWidth = 1280.0f;

/// The experience share of the bar: a level that needs nothing is full.
float ExpShare(int32_t exp, int32_t need) {
  // The cast comes before the division, as whole numbers would give 0 for any part-filled level.
  // 150 of 200 gives 0.75, and 250 of 200 is held at 1.
  return need > 0 ? std::clamp(static_cast<float>(exp) / static_cast<float>(need), 0.0f, 1.0f) : 1.0f;
}

/// The views that follow experience now, in the order they were shown.
std::vector<Engine::Ref<SelfInfoChangeView>>& ExpFollowers() {
  // Shared by all the widgets and built on first use. The entries are Refs that can turn up empty,
  // so users test each one before calling it.
  static std::vector<Engine::Ref<SelfInfoChangeView>> followers;
  return followers;
}

/// The one handler that adds the experience, whoever shows it.
int kExpAdderTag = 0;

}  // namespace

// ---- top bar ----

void SelfTopMono::Find() {
  // Awake and the view's StartUp both call this, in whichever order; the second call does nothing.
  // Buttons assigned beforehand are kept.
  if (found_) return;
  found_ = true;
  if (!backBtn) backBtn = At<Engine::Button>(&GetTransform(), "back_btn");
  if (!settingBtn) settingBtn = At<Engine::Button>(&GetTransform(), "Setting");
  ScreenParts::SetKey(GetTransform(), "back_btn/Text", "common.back");
  ScreenParts::SetKey(GetTransform(), "Setting/Text", "profile.settings");
  ScreenParts::SetKey(GetTransform(), "title", "profile.title");
}

// ---- the player's card ----

void SelfMiddleMono::Find() {
  // The flag is set before the panel is looked up, so a missing panel is logged once and not
  // searched for again; SetPlayerData then skips the widgets left empty.
  if (found_) return;
  found_ = true;
  const Engine::Transform* panel = GetTransform().Find("userInfoPaenl");
  if (!panel) {
    Engine::Log().error("SelfMiddleMono: no 'userInfoPaenl' under {}", Name());
    return;
  }
  if (!username) username = At<Engine::Text>(panel, "username");
  if (!coins) coins = At<Engine::Text>(panel, "coinPanel/coinContent");
  if (!remindExp) remindExp = At<Engine::Text>(panel, "ExpSlider/Lerftext");
  if (!level) level = At<Engine::Text>(panel, "ExpSlider/satrExp/Level");
  if (!headBoard) headBoard = At<Engine::Image>(panel, "HeadBoard/mask/titlePhoto");
  if (!sliderExp) sliderExp = At<Engine::Slider>(panel, "ExpSlider");
}

std::string SelfMiddleMono::CoinText(int64_t count) { return Vorel::Strings::Format("profile.coins", count); }

void SelfMiddleMono::SetPlayerData() {
  Find();
  const auto player = GameDataManager::GetPlayerData();
  if (auto* text = username.Get()) text->text = player->name;
  // The closure holds its own copy of the count, so the wording does not depend on the record
  // staying unchanged.
  Vorel::Strings::ShowWords(coins.Get(), [count = player->coin] { return CoinText(count); });
  const int32_t need = GameDataManager::GetAllExp();
  if (auto* text = remindExp.Get()) text->text = fmt::format("{} / {}", player->exp, need);
  if (auto* text = level.Get()) text->text = std::to_string(player->level);
  if (auto* slider = sliderExp.Get()) slider->SetValue(ExpShare(player->exp, need));
  // A load still running from an earlier call could finish late and put the old portrait over the
  // new one, so it is stopped first. With no photo in the record, the picture already there stays.
  if (loading_) Engine::StopRoutine(*loading_);
  loading_.reset();
  if (headBoard && !player->titlePhoto.empty()) loading_ = Engine::StartRoutine(AppUtil::LoadSpriteToUrl(player->titlePhoto, headBoard));
}

// ---- statistics ----

float SelfInfoDataItem::ScaleAt(float x, float screenWidth, float scaleValue) {
  // With a width of 1280 and a scaleValue of 0.7, x = 320 gives 1 + 0.7 * 320 / 640 = 1.35; x =
  // 960 is mirrored to 320 and gives the same. An item scrolled past either edge ends up with a
  // negative x, and fabs keeps its scale from dropping below 1.
  const float half = screenWidth * 0.5f;
  if (half <= 0.0f) return 1.0f;
  if (x > half) x = screenWidth - x;
  return 1.0f + scaleValue * std::fabs(x / half);
}

void SelfInfoDataItem::Update() {
  auto* rect = GetComponent<Engine::RectTransform>();
  if (!rect) return;
  // The layout places the item; its scale does not move its centre.
  const float x = rect->ScreenRect().Center().x;
  GetTransform().SetLocalScale(glm::vec3(ScaleAt(x, kReferenceWidth, scaleValue)));
}

void SelfButtomMono::Find() {
  if (found_) return;
  found_ = true;
  if (!parentBody) {
    if (Engine::Transform* found = GetTransform().Find("dataScrollView/Viewport/Content")) parentBody = &found->GetGameObject();
  }
  if (!parentBody) Engine::Log().error("SelfButtomMono: no 'dataScrollView/Viewport/Content' under {}", Name());
}

void SelfButtomMono::SetPlayerDatas() {
  Find();
  const auto player = GameDataManager::GetPlayerData();
  // The record keeps no count of fouls.
  playerDatas = {{"profile.stat.goals", player->pocketBallCount},
                 {"profile.stat.games", player->totalMatchCount},
                 {"profile.stat.fouls", 0},
                 {"profile.stat.combo", player->continuousPocketBallCount}};
  Engine::GameObject* body = parentBody.Get();
  // The flag is raised only once there is a body to fill, so a call without one leaves the
  // building to a later call.
  if (!isStart && body) {
    isStart = true;
    for (size_t i = 0; i < playerDatas.size(); ++i) {
      try {
        Engine::GameObject* item = Engine::Instantiate(itemTemplate, &body->GetTransform());
        item->SetName("selfdataItem" + std::to_string(i));
        // The strip's factor replaces the item's own default, so the items scale alike.
        if (auto* scaling = item->GetComponent<SelfInfoDataItem>()) scaling->scaleValue = scaleValue;
        items.emplace_back(item);
      } catch (const std::exception& e) {
        // The remaining items would come from the same template, so the loop ends here. Items
        // already made are kept, and since isStart is set, no later call makes the rest.
        Engine::Log().error("profile: statistics items cannot be made from '{}': {}", itemTemplate, e.what());
        break;
      }
    }
  }
  // Bounded by both lists, because a failed build leaves fewer items than statistics. Items pair
  // with statistics by index, so the order of playerDatas decides what each one shows.
  for (size_t i = 0; i < items.size() && i < playerDatas.size(); ++i) {
    Engine::GameObject* item = items[i].Get();
    if (!item) continue;
    ScreenParts::SetText(item->GetTransform(), "dataContent", std::to_string(playerDatas[i].second));
    ScreenParts::SetKey(item->GetTransform(), "dataBg/Remind", playerDatas[i].first);
  }
}

// ---- small widgets ----

void SimpleInfoView::OnEnable() {
  const auto player = GameDataManager::GetPlayerData();
  if (auto* text = _userName.Get()) text->text = player->name;
  if (auto* text = _level.Get()) text->text = std::to_string(player->level);
}

void SelfInfoChangeView::OnEnable() {
  SimpleInfoView::OnEnable();
  ShowExp();
  auto& followers = ExpFollowers();
  // Removing this view before appending it keeps it listed once however often it is enabled;
  // entries whose view is gone are dropped in the same pass.
  std::erase_if(followers, [this](const Engine::Ref<SelfInfoChangeView>& f) { return !f || f.Get() == this; });
  followers.emplace_back(this);
  // One registration for all of them: the bus never holds the same handler twice.
  EventDistribute::AddLintener(AppEventType::ADD_SELF_EXP, Reg::Callback(&kExpAdderTag, "add", &SelfInfoChangeView::AddExp));
}

void SelfInfoChangeView::OnDisable() {
  // Both the tween and the level routine must stop, since the routine would otherwise start new
  // tweens on a hidden bar. Nothing is lost: OnEnable redraws from the record.
  bar_.Kill();
  if (levels_) StopRoutine(*levels_);
  levels_.reset();
  auto& followers = ExpFollowers();
  std::erase_if(followers, [this](const Engine::Ref<SelfInfoChangeView>& f) { return !f || f.Get() == this; });
  // The shared handler stays registered while another widget still follows; the last one to leave
  // removes it.
  if (followers.empty()) {
    ScreenParts::Unlisten(AppEventType::ADD_SELF_EXP, Reg::Callback(&kExpAdderTag, "add", &SelfInfoChangeView::AddExp));
  }
}

void SelfInfoChangeView::AddExp(const Reg::AppEvent& evt) {
  int32_t amount = 0;
  try {
    amount = evt.GetValue<int32_t>();
  } catch (const std::exception& e) {
    // A payload of the wrong type is dropped before the record is touched.
    Engine::Log().warn("profile: ADD_SELF_EXP without a whole number: {}", e.what());
    return;
  }
  // The record is changed once, ahead of the loop, because AnimateTo reads the new experience from
  // it. The result is the number of levels the bars have to roll through.
  const int32_t gained = GameDataManager::AddExp(amount);
  // A copy: a follower may hide itself while it animates.
  const auto followers = ExpFollowers();
  for (const auto& follower : followers) {
    if (SelfInfoChangeView* view = follower.Get()) view->AnimateTo(gained);
  }
}

void SelfInfoChangeView::ShowExp() {
  const int32_t need = GameDataManager::GetAllExp();
  const int32_t exp = GameDataManager::GetExp();
  if (auto* slider = _expSlider.Get()) slider->SetValue(ExpShare(exp, need));
  if (auto* text = _lerpText.Get()) text->text = fmt::format("{} / {}", exp, need);
  if (auto* text = _level.Get()) text->text = std::to_string(GameDataManager::GetLevel());
}

void SelfInfoChangeView::AnimateTo(int32_t levelsGained) {
  Engine::Slider* slider = _expSlider.Get();
  if (!slider) {
    ShowExp();
    return;
  }
  // A new gain cuts off a roll in progress, and the bar continues from where it stands. Level
  // rolls still pending are dropped, but the closing figures come from the record and so include
  // both gains.
  bar_.Kill();
  if (levels_) StopRoutine(*levels_);
  Engine::Ref<SelfInfoChangeView> me(this);
  // The lambda captures nothing and takes its values as parameters, which are copied into the
  // coroutine; captures would die with the temporary lambda at the first suspension. The view is
  // fetched again from its Ref after each wait, as it may be gone by then.
  levels_ = StartRoutine([](Engine::Ref<SelfInfoChangeView> me, int32_t levels, float seconds) -> Engine::Routine {
    for (int32_t i = 0; i < levels; ++i) {
      SelfInfoChangeView* view = me.Get();
      if (!view) co_return;
      Engine::Ref<Engine::Slider> bar = view->_expSlider;
      view->bar_ = Engine::Tweens::To([bar] { return bar ? bar->Value() : 0.0f; },
                                      [bar](float v) {
                                        if (auto* s = bar.Get()) s->SetValue(v);
                                      },
                                      1.0f, seconds);
      // Twice the roll time: the bar fills during the first half and stands full during the
      // second, then drops to 0. With 0.3 seconds and two levels, the final roll starts after
      // about 1.2 seconds.
      co_await Engine::WaitForSeconds(seconds * 2.0f);
      if (auto* s = bar.Get()) s->SetValue(0.0f);
    }
    SelfInfoChangeView* view = me.Get();
    if (!view) co_return;
    const int32_t need = GameDataManager::GetAllExp();
    const float share = ExpShare(GameDataManager::GetExp(), need);
    Engine::Ref<Engine::Slider> bar = view->_expSlider;
    view->bar_ = Engine::Tweens::To([bar] { return bar ? bar->Value() : 0.0f; },
                                    [bar](float v) {
                                      if (auto* s = bar.Get()) s->SetValue(v);
                                    },
                                    share, seconds);
    // The text and level change as the final roll starts; during the level rolls they still show
    // the old figures.
    if (auto* text = view->_lerpText.Get()) text->text = fmt::format("{} / {}", GameDataManager::GetExp(), need);
    if (auto* text = view->_level.Get()) text->text = std::to_string(GameDataManager::GetLevel());
  }(me, levelsGained, _showTime));
}

// ---- the view ----

void SelfInfoDataViewUI::StartUp() {
  FadeInOutUIView::StartUp();
  Engine::GameObject& self = *GetGameObject();
  top_ = self.GetComponentInChildren<SelfTopMono>(true);
  middle_ = self.GetComponentInChildren<SelfMiddleMono>(true);
  bottom_ = self.GetComponentInChildren<SelfButtomMono>(true);
  // With a part missing, the buttons stay unwired and the statistics title is not set, though
  // OnEnable still fills whichever parts were found.
  if (!top_ || !middle_ || !bottom_) {
    Engine::Log().error("SelfInfoDataViewUI: a part of the profile is missing");
    return;
  }
  // The buttons are read just below, so they must be looked up now, whether or not the top bar's
  // Awake has run.
  top_->Find();
  // The click handlers hold a Ref instead of a bare pointer, so a click that arrives after the
  // view is gone does nothing.
  Engine::Ref<SelfInfoDataViewUI> me(this);
  if (auto* back = top_->backBtn.Get()) {
    back->onClick.AddListener([me] {
      if (auto* view = me.Get()) view->Back();
    });
  }
  if (auto* settings = top_->settingBtn.Get()) {
    settings->onClick.AddListener([me] {
      if (auto* view = me.Get()) view->OpenSettings();
    });
  }
  ScreenParts::SetKey(GetTransform(), "Root/statsTitle", "profile.stats");
}

void SelfInfoDataViewUI::OnEnable() {
  // Refilled each time the view is enabled, so changes made to the record in between show up.
  if (SelfMiddleMono* middle = MiddleMono()) middle->SetPlayerData();
  if (SelfButtomMono* bottom = ButtomMono()) bottom->SetPlayerDatas();
}

void SelfInfoDataViewUI::Back() { UIManager::GetInstance()->Disable<SelfInfoDataViewUI>(); }

void SelfInfoDataViewUI::OpenSettings() {
  UIManager::GetInstance()->Display<SettingLocalViewUI>(std::make_shared<SettingLocalContent>());
}
