/*
 * Checks the English and Chinese string tables and the texts that views make of them. Some tests
 * read the JSON files directly and compare keys and wording, while the EnglishViews fixture builds
 * view templates in a runtime and inspects their Text components. FirstCjk serves both, finding
 * Chinese characters where English is expected. The language is global state, so the fixture sets
 * English before a view is built, and the test that switches it sets English again at its end.
 */
#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "platform/GameComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Reads the file itself, not through Strings, so the tables are checked as stored. A file that
// cannot be opened makes the parse throw, which fails the test.
json Table(const char* language) {
  std::ifstream in(Engine::Resources::Root() / "Strings" / (std::string(language) + ".json"));
  return json::parse(in);
}

/// The first Chinese, Japanese or Korean character of `text` (a full-width comma included), or
/// none.
std::string FirstCjk(const std::string& text) {
  // Decodes UTF-8 by hand, one character per round.
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the number of bytes: below 0x80 one, below 0xE0 two, below 0xF0 three,
    // otherwise four.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask strips the length marker from the lead byte. For 中 (E4 B8 AD) the length is 3 and
    // the mask 0x0F, leaving 4; the two following bytes add six bits each, giving 0x138 and then
    // 0x4E2D.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    // The second bound keeps a sequence cut off at the end of the text from being read past it.
    for (size_t k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    // Ordinary typography must pass: the dash in an English text is U+2014, below the first range.
    // The full-width comma, U+FF0C, is caught by the range from 0xFF00.
    const bool cjk = (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF) ||
                     (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF) || code >= 0x20000;
    // Returns the whole character, not its first byte, so a failed check prints it readably.
    if (cjk) return text.substr(i, length);
    i += length;
  }
  return {};
}

TEST(StringTables, BothLanguagesHoldTheSameKeysAndEnglishHasNoChinese) {
  const json en = Table("en");
  const json zh = Table("zh");
  ASSERT_TRUE(en.is_object() && zh.is_object());
  std::set<std::string> enKeys, zhKeys;
  for (const auto& [key, text] : en.items()) {
    enKeys.insert(key);
    // Asserted before the conversions below, which throw on a value that is not a string.
    ASSERT_TRUE(text.is_string()) << key;
    EXPECT_EQ(FirstCjk(text.get<std::string>()), "") << key << ": " << text;
    EXPECT_FALSE(text.get<std::string>().empty()) << key;
  }
  // No character check on this side: some texts of the Chinese table are in Latin letters, such as
  // "Tips".
  for (const auto& [key, text] : zh.items()) {
    zhKeys.insert(key);
    ASSERT_TRUE(text.is_string()) << key;
  }
  // Comparing in both directions names each missing key and the table that lacks it.
  for (const auto& key : enKeys) EXPECT_TRUE(zhKeys.count(key)) << key << " is missing in zh";
  for (const auto& key : zhKeys) EXPECT_TRUE(enKeys.count(key)) << key << " is missing in en";
}

TEST(StringTables, TheSystemsOwnTextsAreExactInChinese) {
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"popup.message.title", "Massage"},
      {"room.refused.own_last_visit", "等待其他玩家挑战"},
      {"room.refused.over", "此房间已结束"},
      {"room.refused.occupied", "房间有人进入，请稍等"},
      {"room.no_answer", "服务器没有响应，请稍后再试"},
      {"hall.refresh.pull", "下拉刷新"},
      {"hall.refresh.release", "松手刷新"},
      {"prop.ticket.title", "道具提醒"},
      {"prop.ticket.question", "是否使用续玩券"},
      {"common.not_enough_coins", "金币不足"},
      {"common.not_enough_cash", "现金不足"},
      {"login.tips.title", "Tips"},
      {"login.empty", "Can not empty!"},
      {"login.short", "Can not less two words!"},
      {"quit.title", "Message"},
      {"quit.question", "Whether to quit the game"},
      {"prop.guide.label", "辅助线加长"},
      {"prop.autopower.label", "自动力度"},
      {"prop.autoaim.label", "辅助瞄准"},
  };
  const json zh = Table("zh");
  // The default lets an absent key fail as "<missing>" and the loop go on to the next case.
  for (const Case& c : cases) EXPECT_EQ(zh.value(c.key, std::string("<missing>")), c.text) << c.key;
  // And English says the same as a finished game would.
  const json en = Table("en");
  EXPECT_EQ(en.at("popup.message.title"), "Message");
  EXPECT_EQ(en.at("room.refused.own_last_visit"), "You left this rack last — wait for another player to take it on");
  EXPECT_EQ(en.at("common.not_enough_coins"), "Not enough coins");
  EXPECT_EQ(en.at("hall.refresh.pull"), "Pull to refresh");
  EXPECT_EQ(en.at("hall.refresh.release"), "Release to refresh");
}

/// Every view template built and drawn offscreen at the reference size, in English.
class EnglishViews : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents();
    Engine::InputSystem::Get();
    PrefsWrapper::BindService();
    // Set explicitly, so that the machine's locale has no say in the texts checked.
    Vorel::Strings::SetLanguage("en");
    target_ = std::make_shared<Engine::OffscreenTarget>(1280, 720);
    Engine::RenderSystem::Get().SetTarget(target_);
  }
  // The render system is reached through a global accessor, so it must let go of this test's
  // target here.
  void TearDown() override { Engine::RenderSystem::Get().SetTarget(nullptr); }

  TestSupport::TempDir dir_;
  Engine::Runtime runtime_{Engine::RuntimeOptions{dir_.Path()}};
  std::shared_ptr<Engine::OffscreenTarget> target_;
};

TEST_F(EnglishViews, NoTemplateShowsAChineseCharacterAndEveryKeyHasItsText) {
  const json en = Table("en");
  Engine::Transform& root = UIManager::GetInstance()->GetUIRoot()->GetTransform();
  const std::filesystem::path views = Engine::Resources::Root() / "View";
  int built = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(views)) {
    if (entry.path().extension() != ".json") continue;
    // Turns a file into a template path: View/Hall/Row.json would become "View/Hall/Row", with
    // forward slashes on every platform.
    std::string path = "View/" + std::filesystem::relative(entry.path(), views).replace_extension().generic_string();
    SCOPED_TRACE(path);
    Engine::GameObject* view = Engine::Instantiate(path, &root);
    ASSERT_NE(view, nullptr);
    view->SetActive(true);
    runtime_.Frame(1.0 / 60.0);  // woken and drawn
    ++built;
    // Inactive parts too: they show later (a spinner, a level-up line).
    for (Engine::Text* text : view->GetComponentsInChildren<Engine::Text>(true)) {
      // The one exception: the choice of language names Chinese in its own words.
      const bool chineseByName = text->text == Vorel::Strings::GetIn("zh", "settings.language.self");
      // The exemption goes by the whole text, so a longer text that merely contains the Chinese
      // name of the language is still checked.
      if (!chineseByName) {
        EXPECT_EQ(FirstCjk(text->text), "") << text->GetGameObject()->Name() << ": " << text->text;
      }
      // Texts without a key are held to the character check alone. Keyed ones must also exist in
      // the table.
      if (!text->textKey.empty()) {
        EXPECT_TRUE(en.contains(text->textKey)) << "no text for key " << text->textKey;
      }
    }
    Engine::Destroy(view);
    runtime_.Frame(1.0 / 60.0);
  }
  // Without a lower bound, a folder with no templates would pass unchecked.
  EXPECT_GE(built, 14) << "every view template";
}

TEST_F(EnglishViews, ASwitchOfLanguageRedrawsKeyedTextsAndIsStoredInTheSettings) {
  auto* login = Engine::Instantiate("View/LoginViewUI", &UIManager::GetInstance()->GetUIRoot()->GetTransform());
  Engine::Text* title = login->GetTransform().Find("Root/Card/Title")->GetGameObject().GetComponent<Engine::Text>();
  Engine::Text* message = login->GetTransform().Find("Root/Card/Message")->GetGameObject().GetComponent<Engine::Text>();
  ASSERT_EQ(title->text, "Welcome to the hall");
  // Overwrites the text before the switch, to set it against the title, which still shows its
  // key's text.
  message->text = "written by code";

  ASSERT_TRUE(GameDataManager::SetLanguage("zh"));
  EXPECT_EQ(Vorel::Strings::Language(), "zh");
  EXPECT_EQ(title->text, "欢迎来到大厅");
  EXPECT_EQ(message->text, "written by code") << "a text code wrote over is left to its code";
  // Looks into the stored settings themselves, since the getters alone would not show that the
  // choice was saved.
  EXPECT_EQ(json::parse(runtime_.Prefs().GetString(PrefsWrapper::SETTING_DATA_KEY))["language"], "zh");

  EXPECT_FALSE(GameDataManager::SetLanguage("fr"));
  EXPECT_EQ(GameDataManager::GetLanguage(), "zh") << "an unknown language changes nothing";

  // Unlike "fr", the empty string is accepted: it means no stored choice, so the locale decides
  // again.
  ASSERT_TRUE(GameDataManager::SetLanguage(""));  // follow the command line, else LANG
  // getenv returns null when LANG is unset, hence the empty string in its place.
  EXPECT_EQ(Vorel::Strings::Language(), Vorel::Strings::FromLocale(std::getenv("LANG") ? std::getenv("LANG") : ""));
  // Whatever LANG chose, the title must come back in English. Strings is called directly here, so
  // the redraw is asked for separately.
  Vorel::Strings::SetLanguage("en");
  Vorel::Strings::Relocalize();
  EXPECT_EQ(title->text, "Welcome to the hall");
}

// Choose takes the first of the three sources that has something to say, and English when none
// does. With "en" requested, "zh" stored and a Chinese locale, the result is "en". The case
// "zhx_QQ" shows that a locale merely beginning with zh does not count as Chinese, while "zh",
// "zh_TW" and "zh_CN.UTF-8" do.
TEST(Language, TheCommandLineWinsThenTheSettingsThenTheLocale) {
  struct Case {
    const char* requested;
    const char* stored;
    const char* locale;
    const char* chosen;
  };
  const Case cases[] = {
      {"", "", "", "en"},
      {"", "", "C", "en"},
      {"", "", "en_GB.UTF-8", "en"},
      {"", "", "zh_CN.UTF-8", "zh"},
      {"", "", "zh_TW", "zh"},
      {"", "", "zh", "zh"},
      {"", "", "zhx_QQ", "en"},
      {"", "en", "zh_CN.UTF-8", "en"},
      {"", "zh", "en_US.UTF-8", "zh"},
      {"en", "zh", "zh_CN.UTF-8", "en"},
      {"zh", "en", "C", "zh"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Vorel::Strings::Choose(c.requested, c.stored, c.locale), c.chosen)
        << "'" << c.requested << "' '" << c.stored << "' '" << c.locale << "'";
  }
}

}  // namespace
