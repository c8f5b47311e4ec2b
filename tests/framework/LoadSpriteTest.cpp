#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebClient.h"
#include "engine/render/PixelTexture.h"
#include "engine/ui/Image.h"
#include "framework/util/AppUtil.h"
#include "framework/views/UIData.h"
#include "engine/net/LoopbackServer.h"  // the test server of tests/engine/net
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Tool::UIData::UIInteractionData;

constexpr uint32_t kAvatarColour = 0xff3366ccu;

// 20 pixels fill 5 x 4. The sides differ so that swapped width and height would show.
std::string AvatarPng() {
  return Engine::EncodePng(Engine::PixelTexture(5, 4, std::vector<uint32_t>(20, kAvatarColour)));
}

class LoadSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& routes = server_.Routes();
    routes.Get("/avatar.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(AvatarPng(), "image/png");
    });
    routes.Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    routes.Get("/page.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>a login page, not a picture</html>", "text/html");
    });
    // The routes are in place before the server starts to answer.
    server_.Start();
    image_ = runtime_.NewGameObject("Avatar")->AddComponent<Engine::Image>();
    before_ = std::make_shared<Engine::PixelTexture>(1, 1, std::vector<uint32_t>{0xff000000u});
    image_->SetTexture(before_);
  }

  /// Runs frames while `busy` holds (at most 5 s), then one more.
  void RunWhile(const std::function<bool()>& busy) {
    // The limit is wall-clock time, because the server answers in real time whatever step the
    // frames are given. Reaching it is not reported here; the checks after the call have to
    // notice.
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (busy() && Clock::now() < until) {
      runtime_.Frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    runtime_.Frame(1.0 / 60);
  }
  // Starts the load as a routine and runs frames until that routine has ended, whether it
  // succeeded or not.
  void Load(const std::string& url) {
    const Engine::RoutineHandle handle = Engine::StartRoutine(AppUtil::LoadSpriteToUrl(url, image_));
    RunWhile([&] { return runtime_.Routines().IsRunning(handle); });
  }
  // Counts lines, not occurrences: a line that holds the text twice counts once.
  static int LinesNaming(const TestSupport::LogCapture& log, const std::string& text) {
    const auto lines = log.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                           [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }

  // Declared before the runtime and so destroyed after it: the server is still there while the
  // runtime shuts down.
  NetTest::LoopbackServer server_;
  Engine::Runtime runtime_;
  Engine::Image* image_ = nullptr;
  std::shared_ptr<Engine::PixelTexture> before_;
};

TEST_F(LoadSpriteTest, TheImageShowsTheWholeDownloadedPicture) {
  Load(server_.Url("/avatar.png"));
  const auto* shown = dynamic_cast<const Engine::PixelTexture*>(image_->GetTexture().get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Width(), 5);
  EXPECT_EQ(shown->Height(), 4);
  // (4, 3) is the last pixel of the picture, so the rows were decoded to the end.
  EXPECT_EQ(shown->PixelAt(4, 3), kAvatarColour);

  // The shipped default portrait: by its resource path, or through a file:// address.
  for (const std::string& address :
       {std::string("Images/DefaultAvatar"), "file://" + (Engine::Resources::Root() / "Images/DefaultAvatar.png").string()}) {
    // Both addresses give the same 128-wide picture. Putting the old texture back shows that the
    // second load worked by itself.
    image_->SetTexture(before_);
    Load(address);
    ASSERT_NE(image_->GetTexture(), before_) << address;
    EXPECT_EQ(image_->GetTexture()->Width(), 128) << address;
  }
}

TEST_F(LoadSpriteTest, AFailureLeavesTheImageAsItWasAndLogsOneLineNamingTheAddress) {
  NetTest::ClosedPort closed;
  TestSupport::TempDir dir;
  struct Case {
    std::string url;
    std::string reason;
  };
  const Case cases[] = {
      {server_.Url("/missing.png"), "HTTP 404"},
      {server_.Url("/page.png"), "not a PNG or JPEG picture"},
      {closed.Url("/avatar.png"), "curl code 7"},
      {"file://" + (Engine::Resources::Root() / "Images/Gone.png").string(), "curl code 37"},
      // Addresses come from the server: the disk outside the game's resources is not read.
      {"file://" + (dir / "photo.png"), "only pictures under the game's resources"},
      {"file://" + (Engine::Resources::Root() / ".." / ".." / "etc" / "photo.png").string(), "only pictures under"},
      {"Images/Gone", "Images/Gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // A fresh capture for each case, so the counts below do not include lines of the case before.
    TestSupport::LogCapture log;
    Load(c.url);
    EXPECT_EQ(image_->GetTexture(), before_);
    EXPECT_EQ(LinesNaming(log, c.url), 1);
    EXPECT_EQ(LinesNaming(log, c.reason), 1);
  }
}

TEST_F(LoadSpriteTest, APicturePathThatCouldLeaveTheResourcesIsRefusedUnread) {
  // A real picture outside the resources, named absolutely and through "..".
  TestSupport::TempDir dir;
  std::ofstream(dir / "photo.png", std::ios::binary) << AvatarPng();
  const std::string outside = std::filesystem::relative(dir.Path() / "photo.png", Engine::Resources::Root()).string();
  // Makes sure the temporary folder really lies outside the resources; otherwise the refusals
  // below would prove nothing.
  ASSERT_EQ(outside.rfind("..", 0), 0u) << outside;
  for (const std::string& path : {dir / "photo.png", "Images/../" + outside, std::string("/etc/os-release")}) {
    SCOPED_TRACE(path);
    TestSupport::LogCapture log;
    Load(path);
    EXPECT_EQ(image_->GetTexture(), before_);
    EXPECT_EQ(AppUtil::LoadSpriteByRes(path), nullptr);
    // Load and LoadSpriteByRes each log a refusal, hence two.
    EXPECT_EQ(LinesNaming(log, "picture '" + path + "' refused"), 2) << "one line for each try";
  }
}

TEST_F(LoadSpriteTest, ChangeImageInternetSetsThePictureOnceStartedAndIgnoresFailures) {
  auto& ui = *UIInteractionData::GetInstance();
  EXPECT_FALSE(ui.ChangeImageInternet(server_.Url("/avatar.png"), nullptr));

  EXPECT_TRUE(ui.ChangeImageInternet(server_.Url("/missing.png"), image_));
  // ChangeImageInternet gives back no routine handle, and a failure leaves the texture alone, so
  // the end of the download is read from the web client.
  RunWhile([&] { return Engine::WebClient::Get().InFlight() > 0; });
  EXPECT_EQ(image_->GetTexture(), before_);

  // Started while its view is hidden, the picture still arrives.
  image_->GetGameObject()->SetActive(false);
  EXPECT_TRUE(ui.ChangeImageInternet(server_.Url("/avatar.png"), image_));
  EXPECT_EQ(image_->GetTexture(), before_) << "nothing changes until the download ends";
  RunWhile([&] { return image_->GetTexture() == before_; });
  ASSERT_NE(image_->GetTexture(), nullptr);
  EXPECT_EQ(image_->GetTexture()->Width(), 5);
}

TEST_F(LoadSpriteTest, DestroyingTheImageDropsItsDownload) {
  TestSupport::LogCapture log;
  ASSERT_TRUE(UIInteractionData::GetInstance()->ChangeImageInternet(server_.Url("/slow"), image_));
  runtime_.Frame(1.0 / 60);
  // The request must still be open at this point, or destroying the image would have nothing to
  // drop.
  ASSERT_EQ(Engine::WebClient::Get().InFlight(), 1u);
  Engine::Destroy(image_->GetGameObject());
  runtime_.Frame(1.0 / 60);
  runtime_.Frame(1.0 / 60);
  EXPECT_EQ(Engine::WebClient::Get().InFlight(), 0u) << "the slow answer is not waited for";
  EXPECT_EQ(LinesNaming(log, "/slow"), 0) << "nobody is left to tell";
}

}  // namespace
