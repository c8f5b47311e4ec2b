/*
 * Drives scene changes through SceneController and follows them by the names its load callback
 * reports. A request only notes the change; the frames run afterwards carry it out, either
 * directly or by way of the Loading scene. The tests therefore check the state both before and
 * after stepping the runtime.
 */
#include "framework/scenes/SceneController.h"

#include "engine/EngineComponents.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "framework/scenes/SceneComponents.h"
#include "framework/scenes/SceneLoading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SceneSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::RegisterEngineComponents();
    RegisterSceneComponents();
    // Names are appended in load order, so the list shows the route taken as well as the final
    // scene.
    loaded = SceneController::OnSceneLoaded([this](Engine::Scene& scene) { names.push_back(scene.Name()); });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(1.0 / 60.0);
  }

  Engine::Runtime runtime;
  std::vector<std::string> names;
  Engine::Connection loaded;
};

TEST_F(SceneSwitch, ThroughTheLoadingSceneToTheNamedSceneOrElseTheHall) {
  struct Case {
    std::string next;
    std::string lands;
  };
  // An empty name falls back to the Hall. The second case starts from the scene the first one
  // ended in.
  for (const Case& c : {Case{"", "Hall"}, Case{"Settlement", "Settlement"}}) {
    names.clear();
    SceneController::LoadTo(c.next, SceneController::SwitchType::Scene, 7);
    Frames(5);
    EXPECT_EQ(names, (std::vector<std::string>{"Loading", c.lands})) << "next scene '" << c.next << "'";
    EXPECT_TRUE(SceneController::IsScene(c.lands));
    EXPECT_EQ(std::any_cast<int>(SceneController::Message), 7) << "the message outlives the loading scene";
  }
}

TEST_F(SceneSwitch, DirectLoadReplacesTheMessageFirstAndSwitchesAtTheEndOfTheFrame) {
  SceneController::LoadTo("Hall", SceneController::SwitchType::None, true);
  // This second request comes before any frame has run and wins: the Hall never shows up in names.
  SceneController::LoadTo("Settlement");
  EXPECT_FALSE(SceneController::Message.has_value()) << "a load without a message clears the last one";
  EXPECT_FALSE(SceneController::IsScene("Settlement"));
  Frames(1);
  EXPECT_EQ(names, std::vector<std::string>{"Settlement"});
  // An unknown name throws from the call itself, without waiting for a frame.
  EXPECT_THROW(SceneController::LoadTo("Nowhere"), std::runtime_error);
}

TEST_F(SceneSwitch, LoadingWaitsUntilTheBackgroundLoadIsReady) {
  SceneController::LoadTo("Hall", SceneController::SwitchType::Scene);
  Frames(1);
  auto* loading = runtime.FindObjectOfType<SceneLoading>();
  ASSERT_NE(loading, nullptr);
  ASSERT_TRUE(loading->asy);
  EXPECT_EQ(loading->asy->sceneName, "Hall");
  EXPECT_FALSE(loading->asy->allowSceneActivation) << "held back until the load is ready";
  // Keeps the operation at hand, because the loading component belongs to a scene that the next
  // frames replace.
  auto operation = loading->asy;
  Frames(2);
  EXPECT_TRUE(operation->isDone);
  EXPECT_TRUE(SceneController::IsScene("Hall"));
}

}  // namespace
