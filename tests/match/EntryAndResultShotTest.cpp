/*
 * Draws the result view and the versus screen into an offscreen surface, saves each picture as a
 * PNG and counts pixels to prove that key texts really appear. A test shows a view, steps frames
 * until the wanted moment, takes the picture with Shoot and passes the returned surface to Ink.
 * The surface belongs to the fixture's target, so it must be read before the target goes away.
 */
#include "pool/VisitFixture.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/LoadMatchUIView.h"
#include "match/PZLSettlementUIView.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

/// The versus screen and the result view drawn offscreen at the reference size over the Game
/// scene, saved as PNGs (into $CUEHALL_SHOT_DIR when set) for a person to look at.
class EntryAndResultShot : public VisitFixture {
 protected:
  void SetUp() override {
    VisitFixture::SetUp();
    target_ = std::make_shared<Engine::OffscreenTarget>(1280, 720);
    Engine::RenderSystem::Get().SetTarget(target_);
    // Stepping frames then only advances time; the picture is taken when Shoot asks for it.
    Engine::RenderSystem::Get().SetDrawEveryFrame(false);
    // An unset variable and an empty one are treated alike: both fall back to a temporary
    // directory.
    if (const char* dir = std::getenv("CUEHALL_SHOT_DIR"); dir && *dir) {
      shotDir_ = dir;
      std::filesystem::create_directories(shotDir_);
    } else {
      temp_.emplace();
      shotDir_ = temp_->Path();
    }
    GameDataManager::GetPlayerData()->name = "Lena";
    GameDataManager::GetPlayerMessage()->name = "Lena";
  }
  void TearDown() override {
    // Detaches the offscreen target before the base fixture takes the scene down.
    Engine::RenderSystem::Get().SetTarget(nullptr);
    VisitFixture::TearDown();
  }
  SDL_Surface* Shoot(const std::string& name) {
    const std::string path = (shotDir_ / (name + ".png")).string();
    EXPECT_TRUE(Engine::RenderSystem::Get().SaveScreenshot(path)) << path;
    return target_->Surface();
  }
  /// Pixels of the text's colour inside its rectangle.
  static int Ink(SDL_Surface* frame, const Engine::Text& text) {
    const Engine::UiRect r = text.GetComponent<Engine::RectTransform>()->ScreenRect();
    const glm::vec4 c = text.color * 255.0f;
    int count = 0;
    // UI rectangles measure y upwards and surface rows run downwards, so the top edge gives the
    // first row: a text from y 100 to 140 covers rows 580 to 619. The text has to lie wholly on
    // the 1280 by 720 surface.
    for (int y = static_cast<int>(720 - r.max.y); y < static_cast<int>(720 - r.min.y); ++y) {
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
        // The pitch is in bytes and may include padding, so it is divided by the four bytes of a
        // pixel to step by rows.
        const uint32_t p = static_cast<const uint32_t*>(frame->pixels)[y * (frame->pitch / 4) + x];
        const int dr = static_cast<int>((p >> 16) & 0xff) - static_cast<int>(c.x);
        const int dg = static_cast<int>((p >> 8) & 0xff) - static_cast<int>(c.y);
        const int db = static_cast<int>(p & 0xff) - static_cast<int>(c.z);
        // Accepts colours within a distance of 40, compared squared to avoid a root. Being off by
        // 20 in each channel gives 1200 and counts; off by 24 gives 1728 and does not.
        if (dr * dr + dg * dg + db * db < 40 * 40) ++count;
      }
    }
    return count;
  }
  static Engine::Text* TextAt(UIView* view, const std::string& path) {
    Engine::Transform* found = view->GetGameObject()->GetTransform().Find(path);
    return found ? found->GetGameObject().GetComponent<Engine::Text>() : nullptr;
  }

  std::shared_ptr<Engine::OffscreenTarget> target_;
  std::optional<TestSupport::TempDir> temp_;
  std::filesystem::path shotDir_;
};

TEST_F(EntryAndResultShot, TheResultForNoBallAndForTenBalls) {
  for (const int32_t n : {0, 10}) {
    auto* view = UIManager::GetInstance()->Display<PZLSettlementUIView>(std::make_shared<PZLSettlementContent>(
        GameDataManager::GetPlayerMessage(), MatchManager::CreateAiPlayerMessage(), n, 3));
    // Two seconds, so that the counting numbers have settled before the picture is taken.
    Frames(120);
    SDL_Surface* frame = Shoot("PZLSettlementUIView-" + std::to_string(n));
    for (const char* number : {"BG/Root/msa/score/num", "BG/Root/msa/coin/num", "BG/Root/msa/exp/num"}) {
      Engine::Text* text = TextAt(view, number);
      ASSERT_NE(text, nullptr) << number;
      EXPECT_GT(Ink(frame, *text), 60) << number << " '" << text->text << "' is drawn";
    }
    UIManager::GetInstance()->Disable<PZLSettlementUIView>();
  }
}

TEST_F(EntryAndResultShot, TheVersusScreenAsTheMarkDropsIn) {
  auto* view = UIManager::GetInstance()->Display<LoadMatchUIView>(
      std::make_shared<LoadContent>(RoomModel::CreateOriginalModel(12)));
  // 18 frames are 0.3 s, and the next 30 bring the total to 0.8 s, matching the file names. The
  // first picture is only saved; the names are checked on the second.
  Frames(18);
  Shoot("LoadMatchUIView-0.3s");
  Frames(30);
  SDL_Surface* frame = Shoot("LoadMatchUIView-0.8s");
  for (const char* name : {"matchView/leftUserPanel/username", "matchView/rightUserPanel/username"}) {
    Engine::Text* text = TextAt(view, name);
    ASSERT_NE(text, nullptr) << name;
    EXPECT_GT(Ink(frame, *text), 100) << name << " '" << text->text << "' is drawn";
  }
}

}  // namespace
