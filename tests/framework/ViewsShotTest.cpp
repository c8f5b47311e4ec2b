/*
 * Draws the pop-ups and waiting views into an offscreen 1280x720 target and judges the pixels.
 * Each test displays a view through UIManager, lets Shoot run the frames and save the picture,
 * then counts pixels of a given colour inside a control's rectangle. Text passes when its ink lies
 * between a lower and an upper bound, so neither a missing caption nor a solid box is accepted.
 * The counts depend on the target size and its 32-bit pixel layout.
 */
#include "engine/EngineComponents.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "framework/views/BGView.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/PopUpsOKNO.h"
#include "framework/views/UIManager.h"
#include "framework/views/ViewComponents.h"
#include "framework/views/WaitingBlockView.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// Mixes Chinese and Latin characters, so the font in use has to supply both.
constexpr const char* kTitle = "提示 Notice";
constexpr const char* kMessage = "网络连接失败，请稍后再试。Network error, please retry.";

/// The standard pop-ups drawn offscreen at the reference size over the menu background, saved
/// as PNGs (into $CUEHALL_SHOT_DIR when set) for a person to look at.
class ViewsShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::RegisterUiComponents();
    RegisterViewComponents();
    target_ = std::make_shared<Engine::OffscreenTarget>(1280, 720);
    Engine::RenderSystem::Get().SetTarget(target_);
    Engine::RenderSystem::Get().SetDrawEveryFrame(false);  // only the pictures are drawn
    // An empty variable counts as unset. The pointer is tested first, because getenv returns null
    // when the variable is missing.
    if (const char* dir = std::getenv("CUEHALL_SHOT_DIR"); dir && *dir) {
      shotDir_ = dir;
      std::filesystem::create_directories(shotDir_);
    } else {
      temp_.emplace();
      shotDir_ = temp_->Path();
    }
    ui = UIManager::GetInstance();
    // The background is shown before any pop-up, so the pictures have it behind them.
    ui->Display<BGView>(std::make_shared<BGContent>());
  }

  /// Lets transitions finish, then draws and saves the frame as `name`.png.
  SDL_Surface* Shoot(const std::string& name) {
    // 30 frames of 1/60 s give the transitions half a second. Layout has then run too, so callers
    // should read rectangles after this call.
    for (int i = 0; i < 30; ++i) runtime_.Frame(1.0 / 60.0);
    const std::string path = (shotDir_ / (name + ".png")).string();
    EXPECT_TRUE(Engine::RenderSystem::Get().SaveScreenshot(path)) << path;
    return target_->Surface();
  }

  /// Pixels inside the control's rectangle whose colour `ink` accepts.
  static int InkIn(SDL_Surface* frame, const Engine::Component& control, const std::function<bool(int, int, int)>& ink) {
    const Engine::UiRect r = control.GetComponent<Engine::RectTransform>()->ScreenRect();
    int count = 0;
    // Screen rectangles have y growing upwards while surface rows grow downwards, hence the flip
    // about the height of 720. A control from y 100 to 140 covers rows 580 to 619.
    for (int y = static_cast<int>(720 - r.max.y); y < static_cast<int>(720 - r.min.y); ++y) {
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
        // The pitch is in bytes, so dividing by 4 gives the pixels per row, which can be more than
        // the visible width. Red, green and blue are then taken from bits 16, 8 and 0.
        const uint32_t p = static_cast<const uint32_t*>(frame->pixels)[y * (frame->pitch / 4) + x];
        if (ink(static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff))) ++count;
      }
    }
    return count;
  }
  /// Dark text on the white card.
  static bool DarkInk(int r, int g, int b) { return r < 0xa0 && g < 0xa0 && b < 0xa0; }
  // All three channels must be bright, so saturated colours don't count. Greys from 0xa0 to 0xb0
  // are neither dark nor light ink.
  static bool LightInk(int r, int g, int b) { return r > 0xb0 && g > 0xb0 && b > 0xb0; }

  /// Enough ink for a line of glyphs, not so much that the box is simply filled.
  static void ExpectText(SDL_Surface* frame, const Engine::Text& text, bool dark) {
    const int ink = InkIn(frame, text, dark ? DarkInk : LightInk);
    // The upper bound follows the control's own size: a 400x50 box has 20000 pixels, so its ink
    // must stay below 10000.
    const Engine::UiRect r = text.GetComponent<Engine::RectTransform>()->ScreenRect();
    EXPECT_GT(ink, 200) << "'" << text.text << "' drew too little";
    EXPECT_LT(ink, static_cast<int>(r.Width() * r.Height() * 0.5f)) << "'" << text.text << "' is a filled box";
  }

  Engine::Runtime runtime_;
  std::shared_ptr<Engine::OffscreenTarget> target_;
  // Filled only when no output directory is given, so no temporary one is made otherwise.
  std::optional<TestSupport::TempDir> temp_;
  std::filesystem::path shotDir_;
  UIManager* ui = nullptr;
};

TEST_F(ViewsShotTest, PopUpsOK) {
  auto* view = ui->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(kTitle, kMessage, nullptr));
  SDL_Surface* frame = Shoot("PopUpsOK");
  ExpectText(frame, *view->_pop_Ups_Prompt_Text, true);
  ExpectText(frame, *view->_prompt_Text, true);
  // The label is light on a coloured button, so light pixels are counted here, unlike on the white
  // card.
  ExpectText(frame, *view->button_OK->GetGameObject()->GetComponentInChildren<Engine::Text>(), false);
}

TEST_F(ViewsShotTest, PopUpsOKNO) {
  auto* view = ui->Display<PopUpsOKNO>(std::make_shared<PopUpsOKNOContent>(
      "退出游戏 Quit", "确定要退出游戏吗？未完成的对局不会保存。 Quit now? This rack will not be saved.", nullptr,
      nullptr));
  SDL_Surface* frame = Shoot("PopUpsOKNO");
  ExpectText(frame, *view->_pop_Ups_Prompt_Text, true);
  ExpectText(frame, *view->_prompt_Text, true);
  ExpectText(frame, *view->button_OK->GetGameObject()->GetComponentInChildren<Engine::Text>(), false);
  // The caption of this button is dark, so it is checked like the card's text.
  ExpectText(frame, *view->button_No->GetGameObject()->GetComponentInChildren<Engine::Text>(), true);
}

TEST_F(ViewsShotTest, WaitingBlockViewBothModes) {
  struct Case {
    WaitingContent::Mode mode;
    const char* name;
  };
  for (const Case c : {Case{WaitingContent::Mode::smail, "WaitingBlockView-smail"},
                       Case{WaitingContent::Mode::big, "WaitingBlockView-big"}}) {
    SCOPED_TRACE(c.name);
    auto* view = ui->Display<WaitingBlockView>(std::make_shared<WaitingContent>(c.mode));
    SDL_Surface* frame = Shoot(c.name);
    // Asked for after the frames have run; each mode has its own panel.
    Engine::GameObject* panel = view->NowLoadPanel();
    ASSERT_NE(panel, nullptr);
    // The balls are there in their colours: the yellow one at least.
    const auto* balls = panel->GetTransform().Find("Balls")->GetGameObject().GetComponent<Engine::RectTransform>();
    // Strong red and green with little blue is yellow. White and grey fail the blue limit, so a
    // bare background can't reach the 40 pixels.
    EXPECT_GT(InkIn(frame, *balls, [](int r, int g, int b) { return r > 0xc0 && g > 0x90 && b < 0x60; }), 40);
    // Only the big panel is expected to carry a caption.
    if (c.mode == WaitingContent::Mode::big) {
      ExpectText(frame, *panel->GetComponentInChildren<Engine::Text>(), false);
    }
  }
}

}  // namespace
