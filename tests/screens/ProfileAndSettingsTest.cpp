/*
 * Checks the profile screen and the two settings dialogs against the player and settings data they
 * share. The profile tests change the player record or send experience events, then read the texts
 * and totals that result. The settings tests flip a dialog's toggles and compare three places: the
 * stored JSON, the live effect such as volume or language, and what a dialog shows when opened
 * later. Opening and closing take frames, so each is followed by a run of Seconds before the next
 * check.
 */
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
#include "framework/util/Strings.h"
#include "support/ScopedLanguage.h"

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
  // The expected values follow 1 + 0.7 × (1 − |x − 640| / 640) on a screen 1280 wide. At x = 320
  // the distance from the middle is half the maximum, which gives 1 + 0.7 × 0.5 = 1.35, and 960
  // mirrors it.
  for (const Case& c : {Case{0.0f, 1.0f}, Case{1280.0f, 1.0f}, Case{640.0f, 1.7f}, Case{320.0f, 1.35f}, Case{960.0f, 1.35f}}) {
    EXPECT_NEAR(SelfInfoDataItem::ScaleAt(c.x, 1280.0f, 0.7f), c.scale, 1e-5) << c.x;
  }
}

using Profile = MenuScreen;

TEST_F(Profile, AFirstRunPlayerShowsCoinsLevelAndFourStatisticsMadeOnce) {
  // This is the live record, so the values set on it before the view is displayed are the ones the
  // statistics must show.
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
  // Stops the test here if the count is wrong, because the loop below indexes four items.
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
  // `stats` still comes from the first opening, so this relies on Disable keeping the view object
  // for the next Display. Items added again instead of reused would make eight.
  EXPECT_EQ(stats->items.size(), 4u);
  EXPECT_EQ(stats->parentBody->GetTransform().ChildCount(), 4) << "a second opening refills the same items";
}

// Each bar can handle the experience event, but the total is shared. The test goes from two bars
// to one to none, to show that the amount is added once as long as any bar is active.
TEST_F(Profile, ExperienceAddedWhileTwoBarsAreShownIsAddedOnce) {
  std::vector<SelfInfoChangeView*> bars;
  for (int i = 0; i < 2; ++i) {
    auto object = Engine::GameObject::Create("Bar" + std::to_string(i));
    bars.push_back(object->AddComponent<SelfInfoChangeView>());
    runtime.ActiveScene().AddRoot(object);
  }
  // Six frames let both bars start before the first event is sent.
  Seconds(0.1);
  // Two bars are active, so adding once per bar would give 60 instead of 30.
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::ADD_SELF_EXP, int32_t{30});
  EXPECT_EQ(GameDataManager::GetExp(), 30);
  // Hiding the first bar must not stop the adding: the remaining one takes the total from 30 to
  // 35.
  bars[0]->GetGameObject()->SetActive(false);
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::ADD_SELF_EXP, int32_t{5});
  EXPECT_EQ(GameDataManager::GetExp(), 35) << "one bar still shown: still added";
  bars[1]->GetGameObject()->SetActive(false);
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::ADD_SELF_EXP, int32_t{5});
  EXPECT_EQ(GameDataManager::GetExp(), 35) << "no bar shown: nobody handles it";
}

class Settings : public MenuScreen {
 protected:
  // Parses the saved preference text afresh on each call, so a check on it proves that a switch
  // was written out and not just changed in memory.
  nlohmann::json Stored() {
    return nlohmann::json::parse(runtime.Prefs().GetString(PrefsWrapper::SETTING_DATA_KEY));
  }
  // Displays a view with a default content object of the type that ContentOf names for it, then
  // runs 30 frames so that it has opened before the caller touches it.
  template <class V>
  V* Open() {
    V* view = UIManager::GetInstance()->Display<V>(std::make_shared<typename ContentOf<V>::type>());
    Seconds(0.5);
    return view;
  }
  // Maps a view to its content type. It has no general definition, so calling Open for a view
  // without a specialization below fails to compile.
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
  // The callback writes to this test's locals by reference, so it has to be removed before the
  // test returns.
  Reg::EventDistribute::AddLintener(Reg::AppEventType::CHANGE_CUE_SENSITITY, Reg::Callback(this, "s", [&](const Reg::AppEvent& e) {
                                      sensitivity = e.GetValue<bool>();
                                      ++sensitivityEvents;
                                    }));
  auto* hall = Open<SettingLocalViewUI>();
  hall->_musicToggle->SetIsOn(false);
  hall->_shadowToggle->SetIsOn(false);
  EXPECT_FALSE(Stored()["isMusic"]);
  // The shadow toggle is stored under openVibrate, the same setting that SetVibrateValue changes.
  EXPECT_FALSE(Stored()["openVibrate"]);
  EXPECT_FLOAT_EQ(AudioManager::Setter().BGVolume(), 0.0f) << "the music is silenced at once";
  EXPECT_FALSE(hall->_musicToggle->GetGameObject()->GetTransform().Find("On")->GetGameObject().ActiveSelf());
  hall->Close();
  Seconds(0.5);

  // Set to false first, so that finding it true at the end proves that closing the dialog turned
  // it on.
  BallPoolCore::Pool::BasePlayer::EnableInput = false;
  runtime.SetTimeScale(0.0);  // the pause menu under it holds the table still
  // Open still runs its 30 frames, but at time scale 0 scaled time stands still. The panel reaches
  // full size only if its opening does not depend on scaled time.
  auto* game = Open<SettingViewUI>();
  EXPECT_FLOAT_EQ(game->panelBody->GetTransform().LocalScale().x, 1.0f) << "the dialog opens on a held table";
  runtime.SetTimeScale(1.0);
  EXPECT_FALSE(game->_music->IsOn()) << "the other dialog shows what was stored";
  game->_sound->SetIsOn(false);
  // This switch has two effects: it is stored as curRange, and it raises one event that carries
  // the new value as a bool.
  game->_sensitity->SetIsOn(true);
  EXPECT_FALSE(Stored()["isSound"]);
  EXPECT_TRUE(Stored()["curRange"]);
  EXPECT_FLOAT_EQ(AudioManager::Setter().SoundEffectVolume(), 0.0f);
  EXPECT_EQ(sensitivityEvents, 1);
  EXPECT_TRUE(sensitivity);
  // Turning the music on again shows that the volume follows the switch both ways: 0 after the
  // hall dialog, 1 now.
  game->_music->SetIsOn(true);
  EXPECT_TRUE(Stored()["isMusic"]);
  EXPECT_FLOAT_EQ(AudioManager::Setter().BGVolume(), 1.0f);
  game->closeBtn->onClick.Invoke();
  Seconds(0.5);
  EXPECT_FALSE(Shown<SettingViewUI>());
  EXPECT_TRUE(BallPoolCore::Pool::BasePlayer::EnableInput) << "closing lets the player aim again";
  Reg::EventDistribute::RemoveAllLister(Reg::AppEventType::CHANGE_CUE_SENSITITY);
}

// The values are changed through GameDataManager while the dialog is closed, so the second opening
// is right only if it reads them again rather than keeping the toggles as they were.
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

TEST_F(Settings, TheLanguageChosenInEitherDialogIsStoredAndShownAtOnceUnderIt) {
  const TestSupport::ScopedLanguage english("en");  // and English again afterwards
  auto* profile = UIManager::GetInstance()->Display<SelfInfoDataViewUI>(std::make_shared<SelfInfoDataContent>());
  Seconds(0.5);
  // Reads the text at a path below a view. The path must exist and hold a Text, since the results
  // are used without a check.
  const auto text = [](UIView* view, const char* path) {
    return view->GetGameObject()->GetTransform().Find(path)->GetGameObject().GetComponent<Engine::Text>()->text;
  };
  struct Case {
    const char* dialog;
    const char* language;
    const char* title;     // the dialog's own title
    const char* heading;   // the profile's, under the dialog
    const char* coins;     // written from code with a value
  };
  // The languages alternate, starting from English, so every case is a real change: zh, en, zh,
  // en. The coin text differs by a space, "500coins" against "500 coins", which shows that its
  // whole format comes from the language.
  const Case cases[] = {{"hall", "zh", "设置", "个人信息", "500coins"},
                        {"hall", "en", "Settings", "Profile", "500 coins"},
                        {"game", "zh", "设置", "个人信息", "500coins"},
                        {"game", "en", "Settings", "Profile", "500 coins"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " " + c.language);
    const bool hall = std::string(c.dialog) == "hall";
    // Both branches are cast to UIView*, because the conditional operator needs one common type.
    // `hall` later decides which type to cast back to.
    UIView* dialog = hall ? static_cast<UIView*>(Open<SettingLocalViewUI>()) : static_cast<UIView*>(Open<SettingViewUI>());
    Engine::Toggle* english = hall ? static_cast<SettingLocalViewUI*>(dialog)->_englishToggle.Get()
                                   : static_cast<SettingViewUI*>(dialog)->_english.Get();
    Engine::Toggle* chinese = hall ? static_cast<SettingLocalViewUI*>(dialog)->_chineseToggle.Get()
                                   : static_cast<SettingViewUI*>(dialog)->_chinese.Get();
    ASSERT_TRUE(english && chinese);
    // The two toggles must differ, which rules out both being on as well as both being off.
    EXPECT_NE(english->IsOn(), chinese->IsOn()) << "one language is chosen";
    // Each language is named in its own words, whatever is in use.
    EXPECT_EQ(english->GetGameObject()->GetComponentInChildren<Engine::Text>(true)->text, "English");
    EXPECT_EQ(chinese->GetGameObject()->GetComponentInChildren<Engine::Text>(true)->text, "中文");

    (std::string(c.language) == "zh" ? chinese : english)->SetIsOn(true);
    EXPECT_EQ(Stored()["language"], c.language) << "stored at once";
    EXPECT_EQ(Vorel::Strings::Language(), c.language);
    EXPECT_EQ(english->IsOn(), std::string(c.language) == "en");
    EXPECT_EQ(chinese->IsOn(), std::string(c.language) == "zh");
    EXPECT_EQ(text(dialog, "Root/TopPanel/Title"), c.title);
    // The profile stays open under the dialog, so its heading and coins must change without being
    // displayed again.
    EXPECT_EQ(text(profile, "Root/topPanel/title"), c.heading);
    EXPECT_EQ(profile->MiddleMono()->coins->text, c.coins);
    if (hall) {
      static_cast<SettingLocalViewUI*>(dialog)->Close();
    } else {
      static_cast<SettingViewUI*>(dialog)->Close();
    }
    Seconds(0.5);
  }
  // Chosen elsewhere: the dialog shows the language in use when it opens.
  GameDataManager::SetLanguage("zh");
  auto* hall = Open<SettingLocalViewUI>();
  EXPECT_TRUE(hall->_chineseToggle->IsOn());
  EXPECT_FALSE(hall->_englishToggle->IsOn());
  EXPECT_TRUE(hall->_chineseToggle->GetGameObject()->GetTransform().Find("On")->GetGameObject().ActiveSelf());
}

}  // namespace
