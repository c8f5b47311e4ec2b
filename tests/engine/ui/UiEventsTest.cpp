/*
 * Checks how pointer presses, moves and releases reach UI objects: which object is hit, which
 * handlers run and in what order. A test builds objects under the fixture's canvas, then drives
 * the mouse with Down, Move, Up and Click, which run the frames that deliver the input. Results
 * are read from counters, from a PointerRecorder's log or from the EventSystem itself. Positions
 * are screen pixels with y pointing up, and an object added with the default anchor and position
 * is centred at (640, 360), so a 200 x 80 button covers x 540 to 740 and y 320 to 400.
 */
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::Button;
using Engine::GameObject;
using Engine::Image;
using Engine::PointerEventData;

/// Records every pointer event it receives, with the pointer position.
class PointerRecorder : public Engine::Component,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler,
                        public Engine::IPointerClickHandler,
                        public Engine::IBeginDragHandler,
                        public Engine::IDragHandler,
                        public Engine::IEndDragHandler {
 public:
  struct Entry {
    std::string what;
    glm::vec2 position;
    // Copied at the time of the call, since the event data comes by reference and may change
    // before the test looks.
    bool dragging;
  };
  std::vector<Entry> log;
  // Drops the positions so that a whole sequence can be compared in one expectation, order and
  // duplicates included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : log) names.push_back(e.what);
    return names;
  }
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }
  void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
  void OnDrag(PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note("end", e); }

 private:
  // The six handlers all end here, so the log keeps call order across the different kinds of
  // event.
  void Note(const char* what, const PointerEventData& e) { log.push_back({what, e.position, e.dragging}); }
};

class UiEventsTest : public UiTest::UiFixture {
 protected:
  /// A 200 x 80 button centred at (640, 360) with a label child that has no handler.
  Button* MakeButton(GameObject* parent, int* clicks) {
    GameObject* o = Add("Button", parent, {200, 80});
    o->AddComponent<Image>();
    auto* button = o->AddComponent<Button>();
    GameObject* label = Add("Label", o, {180, 60});
    auto* text = label->AddComponent<Engine::Text>();
    text->text = "OK";
    text->raycastTarget = true;  // hits on the label bubble up to the button
    // Holds the raw pointer, so the caller's counter must stay alive for as long as the button can
    // be clicked.
    button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }
};

TEST_F(UiEventsTest, AClickOnAButtonRunsItsListenersOnceAndOtherPressesDoNothing) {
  int clicks = 0;
  Button* button = MakeButton(canvasObject, &clicks);
  Frame();

  Click({640, 360});  // on the label, bubbling up
  EXPECT_EQ(clicks, 1);
  Click({100, 100});  // off the button
  EXPECT_EQ(clicks, 1);
  Down({640, 360});
  Up({100, 100});  // pressed on it, released elsewhere
  EXPECT_EQ(clicks, 1);
  Down({100, 100});
  Up({640, 360});  // pressed elsewhere, released on it
  EXPECT_EQ(clicks, 1);

  // First the button's own flag refuses the click. It goes back to true before the group is tried,
  // so the second refusal can only come from the group.
  button->interactable = false;
  Click({640, 360});
  EXPECT_EQ(clicks, 1);
  button->interactable = true;
  canvasObject->AddComponent<Engine::CanvasGroup>()->interactable = false;
  Click({640, 360});
  EXPECT_EQ(clicks, 1) << "a canvas group that is not interactable disables the controls below";
  canvasObject->GetComponent<Engine::CanvasGroup>()->interactable = true;
  // Both flags are true again, and the count going from 1 to 2 shows that the refusals left
  // nothing behind.
  Click({640, 360});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiEventsTest, TheTopMostTargetTakesThePointerUnlessItsGroupLetsItThrough) {
  // Under covers x 490 to 790 and Over only 590 to 690, so (640, 360) lies on both and (520, 360)
  // on Under alone.
  GameObject* under = Add("Under", canvasObject, {300, 300});
  under->AddComponent<Image>();
  auto* underLog = under->AddComponent<PointerRecorder>();
  GameObject* over = Add("Over", canvasObject, {100, 100});  // later sibling: drawn on top
  over->AddComponent<Image>();
  auto* overLog = over->AddComponent<PointerRecorder>();
  Frame();

  EXPECT_EQ(events->Raycast({640, 360}).gameObject.Get(), over);
  Click({640, 360});
  EXPECT_EQ(overLog->Names(), (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_TRUE(underLog->log.empty());
  Click({520, 360});  // outside the small one
  EXPECT_EQ(underLog->Names(), (std::vector<std::string>{"down", "up", "click"}));

  overLog->log.clear();
  underLog->log.clear();
  // Takes Over out of the hit test, so the same point now reaches Under. The group stays for the
  // rest of the test, which is why the last raycast gives Under and not Over.
  over->AddComponent<Engine::CanvasGroup>()->blocksRaycasts = false;
  Click({640, 360});
  EXPECT_TRUE(overLog->log.empty());
  EXPECT_EQ(underLog->Names(), (std::vector<std::string>{"down", "up", "click"}));

  // A canvas sorted higher lies over everything of a lower one.
  GameObject* popup = runtime.NewGameObject("Popup");
  popup->AddComponent<Engine::RectTransform>();
  popup->AddComponent<Engine::Canvas>()->sortingOrder = 5;
  GameObject* blocker = Add("Blocker", popup, {40, 40});
  blocker->AddComponent<Image>()->color = {0, 0, 0, 0};  // invisible, still a target
  // Lower than the popup's 5, so the 40 x 40 blocker wins at the centre.
  canvas->sortingOrder = 1;
  EXPECT_EQ(events->Raycast({640, 360}).gameObject.Get(), blocker);
  popup->SetActive(false);
  EXPECT_EQ(events->Raycast({640, 360}).gameObject.Get(), under);
}

TEST_F(UiEventsTest, DragsBeginPastTheThresholdStepWithThePointerAndEnd) {
  GameObject* pad = Add("Pad", canvasObject, {400, 400});
  pad->AddComponent<Image>();
  pad->AddComponent<Button>();  // selectable
  auto* recorder = pad->AddComponent<PointerRecorder>();
  Frame();

  // The pad covers x 440 to 840 and y 160 to 560, so the release is still on it. That is why a
  // click is reported even after a drag.
  Down({600, 300});
  EXPECT_EQ(events->CurrentSelectedGameObject(), pad);
  EXPECT_TRUE(events->IsPointerCapturedByUi());
  Move({605, 300});  // under the 10-pixel threshold
  EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"down"}));
  // About 22 pixels from the press. This one move gives both the begin and the first drag; the
  // next move and the release add one drag each.
  Move({620, 310});
  Move({650, 340});
  Up({660, 350});
  EXPECT_EQ(recorder->Names(),
            (std::vector<std::string>{"down", "begin", "drag", "drag", "drag", "up", "click", "end"}));
  EXPECT_EQ(recorder->log[1].position, glm::vec2(620, 310));
  EXPECT_TRUE(recorder->log[2].dragging);
  EXPECT_EQ(recorder->log[3].position, glm::vec2(650, 340));
  EXPECT_EQ(recorder->log[4].position, glm::vec2(660, 350)) << "the release position steps the drag first";
  EXPECT_EQ(recorder->log.back().position, glm::vec2(660, 350));
  EXPECT_FALSE(events->IsPointerCapturedByUi());
  EXPECT_EQ(events->CurrentSelectedGameObject(), pad) << "the selection stays after the release";

  // A press that hits nothing clears the selection, which the release above left in place.
  Click({50, 50});  // empty space
  EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
}

TEST_F(UiEventsTest, AScrollViewTakingTheDragEndsTheButtonPressWithoutAClick) {
  GameObject* view = Add("View", canvasObject, {400, 400});
  view->AddComponent<Image>();
  auto* scroll = view->AddComponent<Engine::ScrollRect>();
  GameObject* content = Add("Content", view, {400, 1000});
  scroll->content = content->GetComponent<Engine::RectTransform>();
  // Leaves only the vertical axis free, so the upward drag below has to show as a positive y of
  // the content.
  scroll->horizontal = false;
  int clicks = 0;
  Button* button = MakeButton(content, &clicks);
  Frame();

  Down({640, 360});
  EXPECT_TRUE(button->IsPressed());
  // 20 pixels from the press, past the threshold, so the drag goes to the scroll view, an ancestor
  // of the pressed button.
  Move({640, 380});
  Move({640, 420});
  EXPECT_FALSE(button->IsPressed()) << "the drag took the pointer";
  Up({640, 420});
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(content->GetComponent<Engine::RectTransform>()->AnchoredPosition().y, 0.0f);
}

TEST_F(UiEventsTest, PointerOverUiAsksTheCurrentPosition) {
  GameObject* hud = Add("Hud", canvasObject, {100, 100}, {0, 0}, {0, 0});
  // Puts the lower left corner of the square on the screen corner, so it covers 0 to 100 on both
  // axes and (50, 50) is its middle instead of its edge.
  hud->GetComponent<Engine::RectTransform>()->SetPivot({0, 0});
  hud->AddComponent<Image>();
  GameObject* label = Add("Label", canvasObject, {300, 100}, {0, 200}, {0, 0});
  label->AddComponent<Engine::Text>()->text = "labels let the pointer through";
  Move({50, 50});
  EXPECT_TRUE(events->IsPointerOverGameObject());
  Move({150, 250});
  EXPECT_FALSE(events->IsPointerOverGameObject());
  Move({600, 600});
  EXPECT_FALSE(events->IsPointerOverGameObject());
  hud->SetActive(false);
  // The same point that hit the hud before; an inactive object must no longer be found.
  Move({50, 50});
  EXPECT_FALSE(events->IsPointerOverGameObject());
}

/// An image that counts how often the pointer is cast against it.
class CountedImage : public Image {
 public:
  // Mutable because Raycast is const and still has to count.
  mutable int casts = 0;
  bool Raycast(glm::vec2 screenPoint, const Engine::UiNode& node) const override {
    ++casts;
    return Image::Raycast(screenPoint, node);
  }
};

TEST_F(UiEventsTest, AStillPointerIsNotCastEveryFrameButAPressSeesTheUiAsItIsNow) {
  GameObject* panel = Add("Panel", canvasObject, {400, 400});
  auto* counted = panel->AddComponent<CountedImage>();
  Move({640, 360});
  // Kept as a baseline instead of a fixed number, so the test does not depend on how many casts
  // one move makes.
  const int afterMove = counted->casts;
  EXPECT_GT(afterMove, 0);
  Frame(30);
  EXPECT_EQ(counted->casts, afterMove) << "nothing moved, nothing pressed: no cast";

  // A button appears under the pointer that has not moved; the press must land on it.
  int clicks = 0;
  // Added after the panel, so it lies on top. If the press reused the target found by the earlier
  // move, it would go to the panel and the count would stay 0.
  MakeButton(canvasObject, &clicks);
  Click({640, 360});
  EXPECT_EQ(clicks, 1);
  Move({650, 360});
  EXPECT_GT(counted->casts, afterMove) << "a move casts again";
}

}  // namespace
