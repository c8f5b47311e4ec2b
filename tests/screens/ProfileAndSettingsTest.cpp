#include "screens/profile/SelfInfoDataViewUI.h"

#include "data/PrefsWrapper.h"
#include "engine/prefs/Preferences.h"
#include "engine/core/GameObject.h"
#include "framework/audio/AudioManager.h"
#include "framework/events/EventDistribute.h"
#include "pool/BasePlayer.h"
#include "screens/MenuScreenFixture.h"
#include "screens/settings/SettingLocalViewUI.h"
#include "screens/settings/SettingViewUI.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(SelfInfoDataItem, ScaleGrowsFromTheEdgesToTheMiddle) {
  struct Case {
    float x;
    float scale;
  };
  for (const Case& c : {Case{0.0f, 1.0f}, Case{1280.0f, 1.0f}, Case{640.0f, 1.7f}, Case{320.0f, 1.35f}, Case{960.0f, 1.35f}}) {
    EXPECT_NEAR(SelfInfoDataItem::ScaleAt(c.x, 1280.0f, 0.7f), c.scale, 1e-5) << c.x;
  }
}

using Profile = MenuScreen;

TEST_F(Profile, AFirstRunPlayerShowsCoinsLevelAndFourStatisticsMadeOnce) {
  auto player = GameDataManager::GetPlayerData();
  player->pocketBallCount = 42;
  player->totalMatchCount = 7;
  player->continuousPocketBallCount = 5;
  auto* view = UIManager::GetInstance()->Display<SelfInfoDataViewUI>(std::make_shared<SelfInfoDataContent>());
  Seconds(0.5);
  SelfMiddleMono* card = view->MiddleMono();
  EXPECT_EQ(card->coins->text, "500 coins");
  EXPECT_EQ(card->level->text, "1");
  EXPECT_EQ(card->remindExp->text, "0 / 100");
  SelfButtomMono* stats = view->ButtomMono();
  ASSERT_EQ(stats->items.size(), 4u);
  const std::vector<std::string> values = {"42", "7", "0", "5"};  // goals, games, fouls (not kept), best combo
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(stats->items[i]->GetTransform().Find("dataContent")->GetGameObject().GetComponent<Engine::Text>()->text,
              values[i]);
  }
  // Items grow towards the middle of the screen.
  EXPECT_GT(stats->items[1]->GetTransform().LocalScale().x, stats->items[0]->GetTransform().LocalScale().x);

  UIManager::GetInstance()->Disable<SelfInfoDataViewUI>();
  Seconds(0.5);
  UIManager::GetInstance()->Display<SelfInfoDataViewUI>(std::make_shared<SelfInfoDataContent>());
  Seconds(0.5);
  EXPECT_EQ(stats->items.size(), 4u);
  EXPECT_EQ(stats->parentBody->GetTransform().ChildCount(), 4) << "a second opening refills the same items";
}

TEST_F(Profile, ExperienceAddedWhileTwoBarsAreShownIsAddedOnce) {
  std::vector<SelfInfoChangeView*> bars;
  for (int i = 0; i < 2; ++i) {
    auto object = Engine::GameObject::Create("Bar" + std::to_string(i));
    bars.push_back(object->AddComponent<SelfInfoChangeView>());
    runtime.ActiveScene().AddRoot(object);
  }
  Seconds(0.1);
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::ADD_SELF_EXP, int32_t{30});
  EXPECT_EQ(GameDataManager::GetExp(), 30);
  bars[0]->GetGameObject()->SetActive(false);
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::ADD_SELF_EXP, int32_t{5});
  EXPECT_EQ(GameDataManager::GetExp(), 35) << "one bar still shown: still added";
  bars[1]->GetGameObject()->SetActive(false);
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::ADD_SELF_EXP, int32_t{5});
  EXPECT_EQ(GameDataManager::GetExp(), 35) << "no bar shown: nobody handles it";
}

class Settings : public MenuScreen {
 protected:
  nlohmann::json Stored() {
    return nlohmann::json::parse(runtime.Prefs().GetString(PrefsWrapper::SETTING_DATA_KEY));
  }
  template <class V>
  V* Open() {
    V* view = UIManager::GetInstance()->Display<V>(std::make_shared<typename ContentOf<V>::type>());
    Seconds(0.5);
    return view;
  }
  template <class V>
  struct ContentOf;
};
template <>
struct Settings::ContentOf<SettingLocalViewUI> {
  using type = SettingLocalContent;
};
template <>
struct Settings::ContentOf<SettingViewUI> {
  using type = SettingContent;
};

TEST_F(Settings, EachSwitchOfEitherDialogIsStoredAndAppliedAtOnce) {
  using Vorel::Audio::AudioManager;
  bool sensitivity = false;
  int sensitivityEvents = 0;
  Reg::EventDistribute::AddLintener(Reg::AppEventType::CHANGE_CUE_SENSITITY, Reg::Callback(this, "s", [&](const Reg::AppEvent& e) {
                                      sensitivity = e.GetValue<bool>();
                                      ++sensitivityEvents;
                                    }));
  auto* hall = Open<SettingLocalViewUI>();
  hall->_musicToggle->SetIsOn(false);
  hall->_shadowToggle->SetIsOn(false);
  EXPECT_FALSE(Stored()["isMusic"]);
  EXPECT_FALSE(Stored()["openVibrate"]);
  EXPECT_FLOAT_EQ(AudioManager::Setter().BGVolume(), 0.0f) << "the music is silenced at once";
  EXPECT_FALSE(hall->_musicToggle->GetGameObject()->GetTransform().Find("On")->GetGameObject().ActiveSelf());
  hall->Close();
  Seconds(0.5);

  BallPoolCore::Pool::BasePlayer::EnableInput = false;
  auto* game = Open<SettingViewUI>();
  EXPECT_FALSE(game->_music->IsOn()) << "the other dialog shows what was stored";
  game->_sound->SetIsOn(false);
  game->_sensitity->SetIsOn(true);
  EXPECT_FALSE(Stored()["isSound"]);
  EXPECT_TRUE(Stored()["curRange"]);
  EXPECT_FLOAT_EQ(AudioManager::Setter().SoundEffectVolume(), 0.0f);
  EXPECT_EQ(sensitivityEvents, 1);
  EXPECT_TRUE(sensitivity);
  game->_music->SetIsOn(true);
  EXPECT_TRUE(Stored()["isMusic"]);
  EXPECT_FLOAT_EQ(AudioManager::Setter().BGVolume(), 1.0f);
  game->closeBtn->onClick.Invoke();
  Seconds(0.5);
  EXPECT_FALSE(Shown<SettingViewUI>());
  EXPECT_TRUE(BallPoolCore::Pool::BasePlayer::EnableInput) << "closing lets the player aim again";
  Reg::EventDistribute::RemoveAllLister(Reg::AppEventType::CHANGE_CUE_SENSITITY);
}

TEST_F(Settings, TheHallDialogReadsTheStoredSwitchesEachTimeItOpens) {
  auto* hall = Open<SettingLocalViewUI>();
  EXPECT_TRUE(hall->_musicToggle->IsOn());
  EXPECT_TRUE(hall->_shadowToggle->IsOn());
  hall->Close();
  Seconds(0.5);
  GameDataManager::SetMusicValue(false);
  GameDataManager::SetVibrateValue(false);
  hall = Open<SettingLocalViewUI>();
  EXPECT_FALSE(hall->_musicToggle->IsOn());
  EXPECT_FALSE(hall->_shadowToggle->IsOn());
  EXPECT_TRUE(hall->_shadowToggle->GetGameObject()->GetTransform().Find("Off")->GetGameObject().ActiveSelf());
}

}  // namespace
