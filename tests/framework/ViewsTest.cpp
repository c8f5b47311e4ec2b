/*
 * Runs the view manager and its views on a live engine runtime, with time moving only when a test
 * steps frames, so each check lands at a known point of a fade, a clip or a delayed hide. The
 * fixture registers the component types and fetches the manager before each test body. Some tests
 * show the real pop-ups, background and waiting blocker made from templates; others place a spy
 * view under the UI root first and let the manager pick it up by type. Shows and hides go through
 * the manager, and the results are read back from the view's object, its canvas group or
 * animation, and the spy's counters.
 */
#include "engine/EngineComponents.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "framework/bind/Binder.h"
#include "framework/views/AnimUIView.h"
#include "framework/views/BGView.h"
#include "framework/views/FadeInOutUIView.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/PopUpsOKNO.h"
#include "framework/views/UIManager.h"
#include "framework/views/ViewComponents.h"
#include "framework/views/WaitingBlockView.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Engine::GameObject;

/// Counts the hooks and remembers whether the view was still active when it finished hiding.
template <class Base>
class Spy : public Base {
 public:
  int entered = 0;
  int exited = 0;
  int disables = 0;
  bool activeAtExit = false;

  UIViewLayerModel Layer() const override { return UIViewLayerModel::ShopUI; }
  // Counts every hide request that reaches the view and then forwards it, so the base class still
  // performs the real hide.
  void Disable(ContentPtr content) override {
    ++disables;
    Base::Disable(std::move(content));
  }
  // The two hooks replace the base versions without calling them, so the counters are their only
  // effect.
  void EnterAnimEnd(ContentPtr) override { ++entered; }
  void ExitAnimEnd(ContentPtr) override {
    ++exited;
    // Sampled inside the hook because the object is already inactive by the time a test can look.
    // The this-> is required: GetGameObject comes from a base that depends on the template
    // parameter.
    activeAtExit = this->GetGameObject()->ActiveSelf();
  }
};
// Real classes rather than aliases, so that each spy has a type name of its own for Prebuilt to
// use as the object name.
class PlainSpyView : public Spy<UIView> {};
class FadeSpyView : public Spy<FadeInOutUIView> {};
class AnimSpyView : public Spy<AnimUIView> {};

/// No template exists for this one.
class NoTemplateView : public UIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::AwardUI; }
};

/// Asks for a view without a template from inside the frame loop.
class AsksForMissingView : public Engine::Component {
 public:
  int updates = 0;
  void Update() override {
    // Raised before the call below throws, so the count shows whether the component is still
    // updated on the frame after a failure.
    ++updates;
    UIManager::GetInstance()->Display<NoTemplateView>();
  }
};

class ViewsTest : public ::testing::Test {
 protected:
  // The runtime is a fixture member, so it already exists when the registrations and the manager
  // lookup run here.
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::RegisterUiComponents();
    RegisterViewComponents();
    Engine::InputSystem::Get();
    ui = UIManager::GetInstance();
  }

  void Seconds(double seconds) {
    // Rounds to the nearest whole frame, which matters for short waits: 0.08 s is 4.8 frames and
    // runs 5, 0.04 s is 2.4 frames and runs 2.
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int i = 0; i < frames; ++i) runtime.Frame(1.0 / 60.0);
  }

  /// A view put under the UI root by hand, as a template would make it (hidden).
  template <class V>
  V* Prebuilt() {
    auto object = GameObject::Create(Engine::SimpleTypeName<V>());
    // Switched off before any component is added, so the view does not wake while it is half built
    // and starts out hidden, as the tests expect.
    object->SetActive(false);
    object->template AddComponent<Engine::RectTransform>();
    object->template AddComponent<Engine::Canvas>();
    // Only views derived from AnimUIView get clips. The 0.5 s show and 0.4 s hide are the lengths
    // that the timing checks of the animated test are built around.
    if constexpr (std::is_base_of_v<AnimUIView, V>) {
      auto* animation = object->template AddComponent<Engine::Animation>();
      animation->AddClip(Clip("Display", 0.5f, 0.0f, 1.0f));
      animation->AddClip(Clip("Disable", 0.4f, 1.0f, 0.0f));
    }
    V* view = object->template AddComponent<V>();
    object->GetTransform().SetParent(&ui->GetUIRoot()->GetTransform(), false);
    return view;
  }
  static Engine::AnimationClip Clip(const std::string& name, float length, float from, float to) {
    Engine::AnimationClip clip;
    clip.name = name;
    // One alpha track with two keys: `from` at time zero and `to` at `length`, so the last key
    // also sets how long the clip runs.
    clip.tracks.push_back({"", Engine::AnimatedProperty::Alpha, {{0.0f, glm::vec4(from)}, {length, glm::vec4(to)}}});
    return clip;
  }

  /// A real press and release at the centre of `object`, through the event system.
  void Click(GameObject* object) {
    // Read once, before the events are sent; the object therefore has to stay in place for the
    // whole click.
    const glm::vec2 centre = object->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
    for (auto kind : {Engine::InputEvent::Kind::PointerMove, Engine::InputEvent::Kind::PointerDown,
                      Engine::InputEvent::Kind::PointerUp}) {
      Engine::InputEvent e;
      e.kind = kind;
      e.position = centre;
      Engine::InputSystem::Get().Queue(e);
      // A frame after each event keeps move, press and release apart, so one click also advances
      // time by three frames, or 0.05 s.
      runtime.Frame(1.0 / 60.0);
    }
  }

  GameObject* Child(const std::string& name) {
    // Inactive children are found too, which lets tests tell a view that is hidden from one that
    // was never made.
    Engine::Transform* t = ui->GetUIRoot()->GetTransform().Find(name);
    return t ? &t->GetGameObject() : nullptr;
  }

  // Google Test builds a new fixture for each test, so every test starts with its own runtime.
  Engine::Runtime runtime;
  // Not owned; null until SetUp fetches the manager.
  UIManager* ui = nullptr;
};

// When no action is given, the content carries an empty function.
std::shared_ptr<PopUpsOKContent> OkContent(std::string title, std::string message, std::function<void()> ok = {}) {
  return std::make_shared<PopUpsOKContent>(std::move(title), std::move(message), std::move(ok));
}

TEST_F(ViewsTest, AViewIsMadeOnceFromItsTemplateUnderThePersistentRoot) {
  auto* popUp = ui->Display<PopUpsOK>(OkContent("提示", "hello"));
  ASSERT_NE(popUp, nullptr);
  GameObject* object = popUp->GetGameObject();
  EXPECT_EQ(object->Name(), "PopUpsOK");
  EXPECT_EQ(object->Parent(), ui->GetUIRoot());
  // Living in the persistent scene is what lets the root and the views under it outlast a scene
  // load.
  EXPECT_EQ(ui->GetUIRoot()->GetScene(), &runtime.PersistentScene());
  EXPECT_EQ(object->GetComponent<Engine::Canvas>()->sortingOrder, 16);
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_TRUE(ui->IsKnown<PopUpsOK>());

  auto* waiting = ui->Display<WaitingBlockView>(std::make_shared<WaitingContent>(WaitingContent::Mode::smail));
  // The blocker's canvas order is above the pop-up's 16, so the two have a fixed order when both
  // are up.
  EXPECT_EQ(waiting->GetGameObject()->GetComponent<Engine::Canvas>()->sortingOrder, 18);

  // Shown again: the same object, and still only one of it.
  EXPECT_EQ(ui->Display<PopUpsOK>(OkContent("again", "")), popUp);
  int named = 0;
  // Counts by name because a lookup would return a single match and so hide a duplicate.
  for (const auto& child : ui->GetUIRoot()->Children()) named += child->Name() == "PopUpsOK" ? 1 : 0;
  EXPECT_EQ(named, 1);

  // Made once: the view bound itself, its canvas points at the UI camera, the root's first child.
  EXPECT_EQ(Vorel::Bind::Binder::GetInstance<PopUpsOK>().get(), popUp);
  EXPECT_EQ(Vorel::Bind::Binder::GetInstance<UIView>().get(), nullptr) << "bound by its own type only";
  Engine::Camera* camera = ui->GetUICamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(object->GetComponent<Engine::Canvas>()->worldCamera.Get(), camera);
  EXPECT_EQ(ui->GetUIRoot()->GetTransform().GetChild(0), &camera->GetTransform());
  // A second request returns the same camera instead of making another.
  EXPECT_EQ(ui->GetUICamera(), camera);

  // A destroyed view is not kept alive by the binder: its type is then bound to none.
  Engine::Destroy(object);
  // Steps a frame so that the destruction has been carried out before the binder is asked.
  runtime.Frame(1.0 / 60.0);
  EXPECT_EQ(Vorel::Bind::Binder::GetInstance<PopUpsOK>(), nullptr);

  // Likewise a view that was found but never shown, so never woken by the engine.
  auto* unseen = ui->FindUIView<PopUpsOKNO>();
  ASSERT_FALSE(unseen->GetGameObject()->ActiveSelf());
  // The view is bound as soon as it is made, not when it is first shown; this is the state that
  // the destruction below has to undo.
  ASSERT_EQ(Vorel::Bind::Binder::GetInstance<PopUpsOKNO>().get(), unseen);
  Engine::Destroy(unseen->GetGameObject());
  runtime.Frame(1.0 / 60.0);
  EXPECT_EQ(Vorel::Bind::Binder::GetInstance<PopUpsOKNO>(), nullptr);
}

TEST_F(ViewsTest, AnExistingRootIsAdoptedWithTheSceneEventSystem) {
  // The game may have made both before the view manager is first used.
  GameObject* existing = runtime.NewGameObject("UIRoot");
  GameObject* hud = runtime.NewGameObject("GameHUD");
  GameObject* dispatcher = runtime.NewGameObject("EventSystem");
  // Parented to another object on purpose: the parent check below then proves that the event
  // system was moved.
  dispatcher->GetTransform().SetParent(&hud->GetTransform(), false);
  dispatcher->AddComponent<Engine::EventSystem>();

  EXPECT_EQ(ui->GetUIRoot(), existing);
  EXPECT_EQ(existing->GetScene(), &runtime.PersistentScene());
  EXPECT_EQ(dispatcher->Parent(), existing);

  runtime.ResetScene("Hall");
  EXPECT_EQ(ui->GetUIRoot(), existing) << "the root survives scene loads";
  // Exactly one means that the adopted event system survived the scene change and that no second
  // one was made beside it.
  EXPECT_EQ(runtime.FindObjectsOfType<Engine::EventSystem>().size(), 1u);
}

TEST_F(ViewsTest, WithoutAnEventSystemOneIsMadeUnderTheRoot) {
  // Asking for the root is what triggers the search for an event system. This test made none, so a
  // new one has to appear.
  GameObject* root = ui->GetUIRoot();
  auto* events = runtime.FindObjectOfType<Engine::EventSystem>();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->GetGameObject()->Name(), "EventSystem");
  EXPECT_EQ(events->GetGameObject()->Parent(), root);
}

// Puts three views into different states before the sweep: a plain view showing, a fading pop-up
// showing, and a spy that has been shown and hidden again.
TEST_F(ViewsTest, DisableAllHidesTheActiveKnownViewsOnly) {
  auto* bg = ui->Display<BGView>(std::make_shared<BGContent>());
  auto* popUp = ui->Display<PopUpsOK>(OkContent("提示", ""));
  auto* hiddenBefore = Prebuilt<PlainSpyView>();
  ui->Display<PlainSpyView>();
  ui->Disable<PlainSpyView>();
  Seconds(0.5);
  // Taken after the explicit hide above, so that call is already counted and only one made by
  // DisableAll could raise the number.
  const int disablesBefore = hiddenBefore->disables;

  runtime.ResetScene("Hall");
  ui->DisableAll();
  EXPECT_FALSE(bg->GetGameObject()->ActiveSelf()) << "plain views hide at once";
  EXPECT_TRUE(popUp->GetGameObject()->ActiveSelf()) << "a fading view is still on its way out";
  // 21 frames, enough for the pop-up's fade-out to end.
  Seconds(0.35);
  EXPECT_FALSE(popUp->GetGameObject()->ActiveSelf());
  EXPECT_EQ(hiddenBefore->disables, disablesBefore) << "a view already hidden is not hidden again";
  // Asking whether a type is known does not make the view, so the next check can still find it
  // absent.
  EXPECT_FALSE(ui->IsKnown<PopUpsOKNO>());
  EXPECT_EQ(Child("PopUpsOKNO"), nullptr) << "a view never shown is not made";
}

TEST_F(ViewsTest, AFadingViewFadesThenCallsItsHooks) {
  auto* view = Prebuilt<FadeSpyView>();
  ui->Display<FadeSpyView>();
  // Prebuilt adds no canvas group, so a group found here was added by the view itself.
  Engine::CanvasGroup* group = view->GetCanvasGroup();
  ASSERT_NE(group, nullptr) << "a view without a canvas group gets one";
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  // Nine frames, half of the 0.3 s by which the fade must be complete. The loose bounds below ask
  // only for a value on the way, not for a particular curve.
  Seconds(0.15);
  EXPECT_GT(group->alpha, 0.2f);
  EXPECT_LT(group->alpha, 1.0f);
  EXPECT_EQ(view->entered, 0);
  Seconds(0.15);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(view->entered, 1);

  ui->Disable<FadeSpyView>();
  // The same halfway point on the way out: alpha has dropped but the object must stay active, or
  // the rest of the fade would not be seen.
  Seconds(0.15);
  EXPECT_TRUE(view->GetGameObject()->ActiveSelf());
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 0.8f);
  Seconds(0.15);
  EXPECT_FALSE(view->GetGameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(view->exited, 1);
  EXPECT_TRUE(view->activeAtExit) << "the hook runs before the view is deactivated";

  // Shown again while fading out: the old fade must not hide it afterwards.
  ui->Display<FadeSpyView>();
  Seconds(0.4);
  ui->Disable<FadeSpyView>();
  Seconds(0.1);
  ui->Display<FadeSpyView>();
  // Long enough for both the interrupted fade-out and the new fade-in to have ended. The hook
  // counts then tell the story: three completed shows, but only the first hide ever reached its
  // end.
  Seconds(0.6);
  EXPECT_TRUE(view->GetGameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(view->exited, 1);
  EXPECT_EQ(view->entered, 3);
}

TEST_F(ViewsTest, AnAnimatedViewWaitsForItsClips) {
  auto* view = Prebuilt<AnimSpyView>();
  ui->Display<AnimSpyView>();
  EXPECT_TRUE(view->GetAnimation()->IsPlaying("Display"));
  // 24 frames into the 0.5 s clip, so the hook must still be waiting; the nine frames that follow
  // bring the total to 0.55 s and past the end.
  Seconds(0.4);
  EXPECT_EQ(view->entered, 0);
  Seconds(0.15);
  EXPECT_EQ(view->entered, 1);
  // This lookup returns the view only while it is shown; after the hide below it gives null
  // although the view still exists.
  EXPECT_EQ(ui->FindDisplayUIView<AnimSpyView>(), view);

  ui->Disable<AnimSpyView>();
  EXPECT_TRUE(view->GetAnimation()->IsPlaying("Disable"));
  Seconds(0.3);
  EXPECT_TRUE(view->GetGameObject()->ActiveSelf());
  // Brings the hide to 0.45 s, just past its 0.4 s clip. The previous check, at 0.3 s, was still
  // inside it.
  Seconds(0.15);
  EXPECT_FALSE(view->GetGameObject()->ActiveSelf());
  EXPECT_EQ(view->exited, 1);
  EXPECT_TRUE(view->activeAtExit);
  EXPECT_EQ(ui->FindDisplayUIView<AnimSpyView>(), nullptr);

  // Hiding it again does nothing at all.
  ui->Disable<AnimSpyView>();
  Seconds(0.5);
  EXPECT_EQ(view->exited, 1);
  EXPECT_FALSE(view->GetAnimation()->IsPlaying());

  // A show cancels the end of a hide still playing.
  ui->Display<AnimSpyView>();
  Seconds(0.6);
  ui->Disable<AnimSpyView>();
  // Halfway through the 0.4 s hide clip, so its end is still to come when the view is shown again.
  Seconds(0.2);
  ui->Display<AnimSpyView>();
  Seconds(0.6);
  EXPECT_TRUE(view->GetGameObject()->ActiveSelf());
  EXPECT_EQ(view->exited, 1);
  EXPECT_EQ(view->entered, 3);
}

TEST_F(ViewsTest, TheWaitingBlockerStaysUpAtLeastATenthOfASecond) {
  // A short showing delays the hide, a long one does not. In the first case the view is up for 3
  // frames before the hide is requested; in the second it has been up for a full second and goes
  // at once.
  struct Case {
    double shownFor;
    double stillUpAfter;  ///< seconds after the hide request; negative: hidden at once
  };
  for (const Case c : {Case{0.05, 0.08}, Case{1.0, -1.0}}) {
    SCOPED_TRACE(c.shownFor);
    auto* view = ui->Display<WaitingBlockView>(std::make_shared<WaitingContent>(WaitingContent::Mode::random));
    Seconds(c.shownFor);
    ui->Disable<WaitingBlockView>();
    if (c.stillUpAfter < 0) {
      EXPECT_FALSE(view->GetGameObject()->ActiveSelf());
      continue;
    }
    // Five frames after the request the view is still up, and after two more it is gone. By then
    // it has been visible for 8 frames, already over 0.1 s, so the delay is counted from the hide
    // request and not from the show.
    Seconds(c.stillUpAfter);
    EXPECT_TRUE(view->GetGameObject()->ActiveSelf());
    Seconds(0.04);
    EXPECT_FALSE(view->GetGameObject()->ActiveSelf());
  }

  // A new show drops a hide still pending from the last one.
  auto* view = ui->Display<WaitingBlockView>(std::make_shared<WaitingContent>(WaitingContent::Mode::big));
  ui->Disable<WaitingBlockView>();
  ui->Display<WaitingBlockView>(std::make_shared<WaitingContent>(WaitingContent::Mode::big));
  // Three times the tenth of a second, so a hide left pending would have taken effect by now.
  Seconds(0.3);
  EXPECT_TRUE(view->GetGameObject()->ActiveSelf());
}

TEST_F(ViewsTest, TheWaitingBlockerShowsThePanelOfItsMode) {
  auto show = [&](WaitingContent::Mode mode) {
    return ui->Display<WaitingBlockView>(std::make_shared<WaitingContent>(mode));
  };
  auto* view = show(WaitingContent::Mode::big);
  GameObject* small = view->_load1To7.Get();
  GameObject* big = view->_load9To15.Get();
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(big->ActiveSelf());
  EXPECT_FALSE(small->ActiveSelf());
  EXPECT_EQ(view->NowLoadPanel(), big);

  // Changes the mode while the view is already up, so the panel of the previous mode has to be
  // switched off as well.
  show(WaitingContent::Mode::smail);
  EXPECT_TRUE(small->ActiveSelf());
  EXPECT_FALSE(big->ActiveSelf());

  bool sawSmall = false, sawBig = false;
  // Repeats until both panels have come up, with 64 tries as the limit. If both are equally
  // likely, the odds of missing one of them are 2 in 2^64.
  for (int i = 0; i < 64 && !(sawSmall && sawBig); ++i) {
    show(WaitingContent::Mode::random);
    // Two flags that differ mean that one panel is on and the other off; both on or both off would
    // fail.
    EXPECT_NE(small->ActiveSelf(), big->ActiveSelf()) << "exactly one panel";
    sawSmall |= view->NowLoadPanel() == small;
    sawBig |= view->NowLoadPanel() == big;
  }
  EXPECT_TRUE(sawSmall && sawBig);
}

TEST_F(ViewsTest, ThePopUpButtonsRunOnlyTheLatestActions) {
  std::vector<std::string> ran;
  auto* popUp = ui->Display<PopUpsOK>(OkContent("first", "one", [&] { ran.push_back("A"); }));
  // Shown again without a hide in between, so the new action has to replace the old one; if it
  // were added, the click would record both A and B.
  ui->Display<PopUpsOK>(OkContent("第二", "two", [&] { ran.push_back("B"); }));
  EXPECT_EQ(popUp->_pop_Ups_Prompt_Text->text, "第二");
  EXPECT_EQ(popUp->_prompt_Text->text, "two");
  // Lets the fade-in finish before the button is pressed.
  Seconds(0.4);
  Click(popUp->button_OK->GetGameObject());
  EXPECT_EQ(ran, std::vector<std::string>{"B"});
  EXPECT_TRUE(popUp->GetGameObject()->ActiveSelf()) << "the pop-up does not hide itself";

  // An action that hides the pop-up, as callers write them.
  ui->Display<PopUpsOK>(OkContent("t", "m", [&] { ui->Disable<PopUpsOK>(); }));
  Seconds(0.4);
  Click(popUp->button_OK->GetGameObject());
  Seconds(0.4);
  EXPECT_FALSE(popUp->GetGameObject()->ActiveSelf());

  ran.clear();
  auto question = [&](const std::string& tag) {
    // The tag is copied into both actions, because the string it refers to is gone by the time a
    // button is pressed.
    return std::make_shared<PopUpsOKNOContent>(
        "问题", tag, [&ran, tag] { ran.push_back("ok " + tag); }, [&ran, tag] { ran.push_back("no " + tag); });
  };
  auto* yesNo = ui->Display<PopUpsOKNO>(question("1"));
  ui->Display<PopUpsOKNO>(question("2"));
  EXPECT_EQ(yesNo->_prompt_Text->text, "2");
  Seconds(0.4);
  // Neither action hides the pop-up, so both buttons can be pressed in turn and the record keeps
  // the order of the clicks.
  Click(yesNo->button_No->GetGameObject());
  Click(yesNo->button_OK->GetGameObject());
  EXPECT_EQ(ran, (std::vector<std::string>{"no 2", "ok 2"}));
}

TEST_F(ViewsTest, AViewRefusesAContentOfAnotherKind) {
  // Covers an unrelated content, the content of the sibling pop-up, and none at all.
  for (auto show : std::vector<std::function<void()>>{
           [&] { ui->Display<PopUpsOK>(std::make_shared<BGContent>()); },
           [&] { ui->Display<PopUpsOKNO>(OkContent("t", "m")); },
           [&] { ui->Display<WaitingBlockView>(nullptr); }}) {
    EXPECT_THROW(show(), std::invalid_argument);
  }
  // The object exists because the view is made before its content is examined; the refusal comes
  // before the view is activated.
  for (const char* name : {"PopUpsOK", "PopUpsOKNO", "WaitingBlockView"}) {
    ASSERT_NE(Child(name), nullptr);
    EXPECT_FALSE(Child(name)->ActiveSelf()) << name << " stays hidden";
  }
}

TEST_F(ViewsTest, AMissingTemplateFailsWithTheLoadersErrorAndIsNotEntered) {
  // Caught by hand rather than with EXPECT_THROW, because the message must name the template that
  // could not be found.
  try {
    ui->FindUIView<NoTemplateView>();
    FAIL() << "no template, no view";
  } catch (const Engine::TemplateError& e) {
    EXPECT_NE(std::string(e.what()).find("View/NoTemplateView"), std::string::npos) << e.what();
  }
  // Asking again fails in the same way, so the first failure left no half-made view to be handed
  // out.
  EXPECT_THROW(ui->Display<NoTemplateView>(), Engine::TemplateError);
  EXPECT_FALSE(ui->IsKnown<NoTemplateView>());
  EXPECT_EQ(Child("NoTemplateView"), nullptr);
  EXPECT_EQ(ui->FindDisplayUIView<PopUpsOKNO>(), nullptr) << "made, but not shown";

  // Asked for from the frame loop: logged, and the game goes on.
  TestSupport::LogCapture log;
  auto* asker = runtime.NewGameObject("Asker")->AddComponent<AsksForMissingView>();
  runtime.Frame(1.0 / 60.0);
  runtime.Frame(1.0 / 60.0);
  // Two updates in two frames: the exception of the first frame neither ended the loop nor took
  // the component out of it.
  EXPECT_EQ(asker->updates, 2);
  EXPECT_TRUE(log.Contains("View/NoTemplateView"));
  // Nothing is checked afterwards; an exception thrown here would fail the test by itself.
  ui->DisableAll();
}

}  // namespace
