/*
 * Drives the match's shot controls and checks what they put on the event bus and what they show.
 * The ShotControls tests build small objects by hand and call the pointer handlers directly, while
 * the HudPowerSlider tests load the HUD template and queue raw input, so a press also has to find
 * its way through the event system. In both, a Recorder subscribes before the action it watches,
 * and the values it gathers are compared afterwards. Frames are run by hand between steps, because
 * springing back takes time and queued input is handled by a frame.
 */
#include "data/PrefsWrapper.h"
#include "engine/EngineComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/Animation.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiComponents.h"
#include "framework/events/EventDistribute.h"
#include "match/BallsManager.h"
#include "match/ClampScrollView.h"
#include "match/CuePowerCallBack.h"
#include "match/MatchComponents.h"
#include "match/MatchManager.h"
#include "match/WhiteHitPointUIHandleMono.h"
#include "pool/PoolComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

using Reg::AppEventType;
using Reg::EventDistribute;

/// Records the values carried by one kind of bus event while it lives.
class Recorder {
 public:
  // The lambda captures this, so a Recorder has to stay where it was built while it is subscribed.
  // The destructor hands the same callback back to the bus, which lets a test open one in an inner
  // scope and count that scope's events alone.
  explicit Recorder(AppEventType type) : type_(type), callback_(this, "recorder", [this](const Reg::AppEvent& e) {
    values.push_back(e.value);
  }) {
    EventDistribute::AddLintener(type_, callback_);
  }
  ~Recorder() { EventDistribute::RemoveLister(type_, callback_); }
  // Payloads are kept as std::any because the type depends on the event: the pull events carry a
  // float and the spin event a glm::vec2. A cast to another type throws.
  std::vector<std::any> values;

 private:
  AppEventType type_;
  Reg::Callback callback_;
};

Engine::PointerEventData At(float x, float y) {
  Engine::PointerEventData e;
  e.position = {x, y};
  return e;
}

class ShotControls : public ::testing::Test {
 protected:
  /// A vertical power slider: a scroll area with a linked scrollbar and its tinted background.
  ClampScrollView* MakeSlider() {
    // The slider component goes on last, once the linked scrollbar and bg/colorBg are in place,
    // and one frame runs before the pointer is returned, so that start-up work finds a complete
    // object. The scene holds the object, so the pointer is good only as long as the fixture's
    // runtime.
    auto root = Engine::GameObject::Create("PowerSlider");
    root->AddComponent<Engine::RectTransform>();
    auto* area = root->AddComponent<Engine::ScrollRect>();
    auto bar = Engine::GameObject::Create("Scrollbar");
    bar->AddComponent<Engine::RectTransform>();
    area->verticalScrollbar = bar->AddComponent<Engine::Scrollbar>();
    bar->GetTransform().SetParent(&root->GetTransform());
    auto bg = Engine::GameObject::Create("bg");
    bg->GetTransform().SetParent(&root->GetTransform());
    auto colorBg = Engine::GameObject::Create("colorBg");
    colorBg->AddComponent<Engine::Image>()->color = {0.2f, 0.8f, 0.6f, 1.0f};
    colorBg->GetTransform().SetParent(&bg->GetTransform());
    auto* slider = root->AddComponent<ClampScrollView>();
    runtime_.ActiveScene().AddRoot(root);
    runtime_.Frame(kFrame);
    return slider;
  }
  // The path is relative to the slider and the result is dereferenced unchecked, so the names have
  // to match the ones MakeSlider gives.
  Engine::Image& ColorBg(ClampScrollView& slider) {
    return *slider.GetTransform().Find("bg/colorBg")->GetGameObject().GetComponent<Engine::Image>();
  }
  static constexpr double kFrame = 1.0 / 60.0;
  Engine::Runtime runtime_;
};

TEST_F(ShotControls, TheSliderRaisesThePullEventsAndSpringsBack) {
  ClampScrollView* slider = MakeSlider();
  Recorder down(AppEventType::CUE_MOUSE_DOWN);
  Recorder stay(AppEventType::CUE_MOUSE_STAY);
  Recorder up(AppEventType::CUE_MOUSE_UP);

  auto press = At(100, 500);
  // The y of 500 is remembered by the slider as the start of the pull; the release further down is
  // measured against it.
  slider->OnPointerDown(press);
  EXPECT_EQ(down.values.size(), 1u);
  Engine::Scrollbar& bar = *slider->ScrollArea()->verticalScrollbar;
  // The pointer position is the same in all three drags, so the reported values can come only from
  // the bar. The ends are clamped, 0 to 0.001 and 1 to 0.999, while 0.5 passes unchanged.
  for (float raw : {0.0f, 0.5f, 1.0f}) {
    bar.SetValue(raw);
    auto step = At(100, 400);
    slider->OnDrag(step);
  }
  ASSERT_EQ(stay.values.size(), 3u);
  EXPECT_FLOAT_EQ(std::any_cast<float>(stay.values[0]), 0.001f);
  EXPECT_FLOAT_EQ(std::any_cast<float>(stay.values[1]), 0.5f);
  EXPECT_FLOAT_EQ(std::any_cast<float>(stay.values[2]), 0.999f);
  EXPECT_FLOAT_EQ(bar.Value(), 0.999f) << "the clamped value is written back";
  // Green is scaled by one minus the value: at 0.999 that leaves 0.8 * 0.001 = 0.0008 of the
  // starting 0.8.
  EXPECT_NEAR(ColorBg(*slider).color.y, 0.8f * 0.001f, 1e-5f) << "redder as the value rises";

  auto release = At(100, 380);
  // The release carries pixels, not the bar's value: 500 - 380 = 120.
  slider->OnEndDrag(release);
  ASSERT_EQ(up.values.size(), 1u);
  EXPECT_FLOAT_EQ(std::any_cast<float>(up.values[0]), 120.0f) << "released 120 px lower than pressed";
  // 31 frames of 1/60 s are about 0.52 s, by which time the bar has to be at 0. The colour is
  // compared exactly, so it must return to its starting value and not just come near it.
  for (int i = 0; i < 31; ++i) runtime_.Frame(kFrame);
  EXPECT_FLOAT_EQ(bar.Value(), 0.0f);
  EXPECT_EQ(ColorBg(*slider).color, glm::vec4(0.2f, 0.8f, 0.6f, 1.0f));
  EXPECT_EQ(stay.values.size(), 3u) << "springing back raises nothing";
}

TEST_F(ShotControls, ThePowerSliderShowsOnlyWhileAHumanMayShoot) {
  auto object = Engine::GameObject::Create("PowerSlider");
  object->AddComponent<Engine::RectTransform>();
  auto* area = object->AddComponent<Engine::ScrollRect>();
  auto* animation = object->AddComponent<Engine::Animation>();
  // The clips have a name and nothing to animate, so one may be over as soon as it starts. That is
  // why the check below accepts a zero length as well as a playing clip.
  for (const char* name : {"Display", "Disable"}) {
    Engine::AnimationClip clip;
    clip.name = name;
    animation->AddClip(clip);
  }
  auto* callback = object->AddComponent<CuePowerCallBack>();
  runtime_.ActiveScene().AddRoot(object);

  // No frame runs between adding the object and raising the event, so the component has to be
  // listening as soon as it is in the scene. Here isPlay is false while the slider is shown and
  // true once it is hidden.
  EventDistribute::DisposeEvent(AppEventType::CUE_ENTER);
  EXPECT_FALSE(callback->isPlay);
  EXPECT_TRUE(area->vertical);
  EXPECT_TRUE(animation->IsPlaying("Display") || animation->ClipLength("Display") == 0.0f);
  EventDistribute::DisposeEvent(AppEventType::CUE_EXIT);
  EXPECT_TRUE(callback->isPlay);
  EXPECT_FALSE(area->vertical);
  EventDistribute::DisposeEvent(AppEventType::CUE_EXIT);  // already hidden: nothing to do
  EXPECT_TRUE(callback->isPlay);
  EXPECT_FALSE(area->vertical);
}

TEST_F(ShotControls, TheSpinMarkerStaysInsideTheBallAndCommitsWhenThePanelCloses) {
  // The drag handler depends on the current selection, so an event system has to exist before the
  // test sets one.
  runtime_.NewGameObject("EventSystem")->AddComponent<Engine::EventSystem>();
  auto panel = Engine::GameObject::Create("Spin");
  panel->AddComponent<Engine::RectTransform>()->SetSizeDelta({200, 200});
  auto point = Engine::GameObject::Create("point");
  point->AddComponent<Engine::RectTransform>()->SetSizeDelta({40, 40});
  point->GetTransform().SetParent(&panel->GetTransform());
  auto* spin = panel->AddComponent<WhiteHitPointUIHandleMono>();
  Engine::GameObject* raw = runtime_.ActiveScene().AddRoot(panel);
  runtime_.Frame(kFrame);
  EXPECT_FLOAT_EQ(spin->_r, 80.0f);

  const glm::vec2 centre = spin->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
  auto press = At(centre.x, centre.y);
  spin->OnPointerDown(press);
  // 30 px is well within the marker's reach, so a marker that stays at the centre shows that the
  // selection stopped it and not the limit.
  auto notSelected = At(centre.x + 30, centre.y);
  Engine::EventSystem::Current()->SetSelectedGameObject(nullptr);
  spin->OnDrag(notSelected);
  EXPECT_EQ(spin->Marker()->AnchoredPosition(), glm::vec2(0.0f)) << "only the selected control drags";
  Engine::EventSystem::Current()->SetSelectedGameObject(raw);
  auto far = At(centre.x + 500, centre.y);
  spin->OnDrag(far);
  // The reach is half the panel less half the marker, 200 / 2 - 40 / 2 = 80, so a pointer 500 px
  // to the right leaves the whole marker inside the panel.
  EXPECT_NEAR(spin->Marker()->AnchoredPosition().x, 80.0f, 1e-3f) << "kept on the rim";

  // Subscribed only after the drags, so the single value counted below comes from closing the
  // panel. It is the offset divided by the reach: 80 / 80 = 1 on x.
  Recorder committed(AppEventType::CHANGE_WHITE_HIT_POINT);
  raw->SetActive(false);
  ASSERT_EQ(committed.values.size(), 1u);
  const glm::vec2 v = std::any_cast<glm::vec2>(committed.values[0]);
  EXPECT_NEAR(v.x, 1.0f, 1e-5f);
  EXPECT_NEAR(v.y, 0.0f, 1e-5f);

  // Resetting, reopening and closing may together raise just one more event, and it has to carry
  // the centre.
  spin->ResetPoint();
  raw->SetActive(true);
  raw->SetActive(false);
  ASSERT_EQ(committed.values.size(), 2u);
  EXPECT_EQ(std::any_cast<glm::vec2>(committed.values[1]), glm::vec2(0.0f));
}

/// The power slider of the in-game HUD, from its template, driven by pointer input through the
/// event dispatcher as a finger would drive it.
class HudPowerSlider : public ::testing::Test {
 protected:
  // Component types are registered and services bound before the template is instantiated, since
  // building the HUD relies on them. A failed ASSERT here also keeps the test body from running,
  // so the tests can use slider_ without checking it.
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::RegisterUiComponents();
    BallPoolCore::Pool::RegisterPoolComponents();
    RegisterMatchComponents();
    PrefsWrapper::BindService();
    BallsManager::BindService();
    MatchManager::GetInstance()->SetPlayersVersusComputer();
    runtime_.NewGameObject("EventSystem")->AddComponent<Engine::EventSystem>();
    Engine::GameObject* hud = Engine::Instantiate("View/GameHUD");
    ASSERT_NE(hud, nullptr);
    Engine::Transform* slider = hud->GetTransform().Find("PowerSlider");
    ASSERT_NE(slider, nullptr);
    slider_ = slider->GetGameObject().GetComponent<ClampScrollView>();
    ASSERT_NE(slider_, nullptr);
    EventDistribute::DisposeEvent(AppEventType::CUE_ENTER);  // a human's turn: the slider comes in
    Frames(30);
    // Read after the 30 frames, when the slider has had time to come in. Screen y grows upwards,
    // so starting 150 px above the centre leaves room to pull down.
    press_ = slider_->GetComponent<Engine::RectTransform>()->ScreenRect().Center() + glm::vec2(0.0f, 150.0f);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_.Frame(1.0 / 60.0);
  }
  // Each event gets a frame of its own, so a press, a move and a release are handled one after
  // another and not as one batch.
  void Pointer(Engine::InputEvent::Kind kind, glm::vec2 at) {
    Engine::InputEvent event;
    event.kind = kind;
    event.position = at;
    Engine::Input::State().Queue(event);
    Frames(1);
  }
  /// Presses the slider, moves the pointer down by each distance in turn, and lets go.
  void Pull(const std::vector<float>& downs) {
    // Distances count from the press point, not from the previous move: {12, 160, 60} goes down to
    // 160 and then back up to 60. A negative one ends above the press, and an empty list lets go
    // where it pressed.
    Pointer(Engine::InputEvent::Kind::PointerDown, press_);
    glm::vec2 at = press_;
    for (float down : downs) {
      at = press_ - glm::vec2(0.0f, down);
      Pointer(Engine::InputEvent::Kind::PointerMove, at);
    }
    Pointer(Engine::InputEvent::Kind::PointerUp, at);
  }
  Engine::Image& Fill() {
    return *slider_->GetTransform().Find("bg/colorBg")->GetGameObject().GetComponent<Engine::Image>();
  }

  // Declared before runtime_, which is built from its path; members are destroyed in reverse
  // order, so the folder also outlasts the runtime.
  TestSupport::TempDir dir_;
  Engine::Runtime runtime_{Engine::RuntimeOptions{dir_.Path()}};
  ClampScrollView* slider_ = nullptr;
  glm::vec2 press_{0.0f};
};

TEST_F(HudPowerSlider, APressThatEndsWithoutAPullGivesTheTableBackAndFiresNothing) {
  struct Case {
    const char* name;
    std::vector<float> downs;
  };
  // The third case lets go 12 px below the press and must still count as no pull, so a release at
  // the top of the travel is not reported by plain pointer distance.
  const Case cases[] = {
      {"a tap", {}},
      {"a twitch under the drag threshold", {4.0f}},
      {"pulled down, then slid back to the top", {12.0f, 160.0f, 60.0f, 12.0f}},
      {"slid back above the top", {12.0f, 160.0f, -30.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder down(AppEventType::CUE_MOUSE_DOWN);
    Recorder up(AppEventType::CUE_MOUSE_UP);
    Pull(c.downs);
    ASSERT_EQ(down.values.size(), 1u);
    ASSERT_EQ(up.values.size(), 1u) << "every press ends with a release";
    EXPECT_LE(std::any_cast<float>(up.values[0]), 0.0f) << "a pull of nothing: the cue cancels";
    Frames(40);  // the slider is back at rest
  }
}

TEST_F(HudPowerSlider, ThePullFillsTheBarAndTheReleaseCarriesHowFarItWent) {
  Recorder stay(AppEventType::CUE_MOUSE_STAY);
  Recorder up(AppEventType::CUE_MOUSE_UP);
  EXPECT_EQ(Fill().fillAmount, 0.0f) << "at rest the bar shows no power";
  Pointer(Engine::InputEvent::Kind::PointerDown, press_);
  // The short first move gets the drag going before the real pull. Only the last recorded value is
  // used, so what the first one reports does not matter.
  Pointer(Engine::InputEvent::Kind::PointerMove, press_ - glm::vec2(0.0f, 20.0f));
  Pointer(Engine::InputEvent::Kind::PointerMove, press_ - glm::vec2(0.0f, 150.0f));
  ASSERT_FALSE(stay.values.empty());
  const float value = std::any_cast<float>(stay.values.back());
  EXPECT_GT(value, 0.2f);
  EXPECT_FLOAT_EQ(Fill().fillAmount, value) << "the bar is filled as far as it is pulled";

  // For a person to look at: the HUD offscreen, mid-pull (into $CUEHALL_SHOT_DIR when set).
  auto& renderer = Engine::RenderSystem::Get();
  renderer.SetTarget(std::make_shared<Engine::OffscreenTarget>(1280, 720));
  renderer.SetDrawEveryFrame(false);
  const char* shots = std::getenv("CUEHALL_SHOT_DIR");
  // An unset and an empty variable are treated alike: the picture goes to the test's own folder.
  // It has to be taken before the release, because the bar empties afterwards.
  const std::filesystem::path folder = shots && *shots ? std::filesystem::path(shots) : dir_.Path();
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(renderer.SaveScreenshot((folder / "power_pulled.png").string()));

  Pointer(Engine::InputEvent::Kind::PointerUp, press_ - glm::vec2(0.0f, 150.0f));
  ASSERT_EQ(up.values.size(), 1u);
  // While held, the events carry the bar's value; the release carries the distance in pixels, here
  // the 150 between press and release.
  EXPECT_FLOAT_EQ(std::any_cast<float>(up.values[0]), 150.0f);
  Frames(40);
  EXPECT_EQ(Fill().fillAmount, 0.0f) << "the bar empties as the slider springs back";
}

}  // namespace
