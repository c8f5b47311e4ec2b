/*
 * Plays keyframed clips on a small object tree and checks the resulting poses. Clips are parsed
 * from JSON or built by hand, added to an Animation component and then looked up by name to be
 * sampled at a given time or played over frames. Frames are 1/60 s long, so the 0.5 s panel clip
 * takes 30 of them. The playing test runs clip after clip on the same objects, and each block
 * starts from the pose the last one left.
 */
#include "engine/ui/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Engine::Animation;
using Engine::AnimationClip;
using Engine::GameObject;

// Three tracks with different timing, so one sample time gives each a different progress. Two name
// the child Body by path; the alpha track has no path and acts on the object that holds the
// Animation.
AnimationClip PanelClip() {
  return AnimationClip::FromJson(nlohmann::json::parse(R"({
    "name": "Display", "length": 0.5,
    "tracks": [
      {"path": "Body", "property": "localScale",
       "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": [1, 1, 1]}]},
      {"path": "Body", "property": "localPosition",
       "keys": [{"time": 0, "value": [-100, 0]}, {"time": 0.2, "value": [0, 0], "ease": "OutQuad"},
                {"time": 0.4, "value": [0, 40]}]},
      {"property": "alpha", "keys": [{"time": 0.1, "value": 0}, {"time": 0.3, "value": 1}]}
    ]})"));
}

class UiAnimationTest : public UiTest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    view = Add("View", canvasObject, {400, 300});
    // Body must be a child of View under this name, because the clip's path is looked up from the
    // object with the Animation.
    body = Add("Body", view, {200, 100});
    animation = view->AddComponent<Animation>();
    animation->AddClip(PanelClip());
  }
  GameObject* view = nullptr;
  GameObject* body = nullptr;
  Animation* animation = nullptr;
};

TEST_F(UiAnimationTest, ClipValuesInterpolateBetweenKeysWithTheirEases) {
  const AnimationClip* clip = animation->GetClip("Display");
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
  const auto& move = clip->tracks[1];
  EXPECT_FLOAT_EQ(move.Evaluate(-1.0f).x, -100.0f) << "before the first key: its value";
  // An ease belongs to the key it leads to: 0.1 is half way to the key at 0.2, so OutQuad gives
  // three quarters of the way, x = -25.
  EXPECT_FLOAT_EQ(move.Evaluate(0.1f).x, -100.0f + 100.0f * Engine::Evaluate(Engine::Ease::OutQuad, 0.5f));
  EXPECT_FLOAT_EQ(move.Evaluate(0.3f).y, 20.0f) << "linear after the second key";
  EXPECT_FLOAT_EQ(move.Evaluate(9.0f).y, 40.0f) << "after the last key: its value";

  // Applies a pose without playing. At 0.25 s the scale is 0.25 / 0.5 = 0.5, y is 40 × 0.05 / 0.2
  // = 10 and alpha is 0.15 / 0.2 = 0.75.
  animation->Sample("Display", 0.25f);
  EXPECT_NEAR(body->GetTransform().LocalScale().x, 0.5f, 1e-6f);
  EXPECT_NEAR(body->GetTransform().LocalPosition().y, 10.0f, 1e-5f);
  ASSERT_NE(view->GetComponent<Engine::CanvasGroup>(), nullptr) << "alpha adds a group when there is none";
  EXPECT_NEAR(view->GetComponent<Engine::CanvasGroup>()->alpha, 0.75f, 1e-6f);

  // Bad clips say what is wrong.
  EXPECT_THROW(AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "x", "tracks": [{"property": "size"}]})")),
               std::invalid_argument);
  EXPECT_THROW(AnimationClip::FromJson(nlohmann::json::parse(
                   R"({"name": "x", "tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1, "ease": "Wobbly"}]}]})")),
               std::invalid_argument);
}

TEST_F(UiAnimationTest, PlayRunsOnGameTimeAndHoldsTheLastPose) {
  Frame();
  ASSERT_TRUE(animation->Play("Display"));
  EXPECT_TRUE(animation->IsPlaying("Display"));
  EXPECT_FLOAT_EQ(body->GetTransform().LocalScale().x, 0.0f) << "the first pose at once";
  Frame(29);  // 29/60 s
  EXPECT_TRUE(animation->IsPlaying("Display"));
  EXPECT_NEAR(body->GetTransform().LocalScale().x, 29.0f / 30.0f, 1e-4f);
  Frame();  // 0.5 s
  EXPECT_FALSE(animation->IsPlaying("Display"));
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_FLOAT_EQ(body->GetTransform().LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(body->GetTransform().LocalPosition().y, 40.0f);
  Frame(10);
  EXPECT_FLOAT_EQ(body->GetTransform().LocalScale().x, 1.0f) << "held after the end";

  // Paused game time holds the clip; restarting starts from the beginning.
  animation->Play("Display");
  runtime.SetTimeScale(0.0);
  Frame(60);
  EXPECT_TRUE(animation->IsPlaying("Display"));
  // Play went back to the first pose, although the clip had been holding its last one, and 60
  // frames at scale 0 did not move it on.
  EXPECT_FLOAT_EQ(body->GetTransform().LocalScale().x, 0.0f);
  runtime.SetTimeScale(1.0);
  Frame(30);
  EXPECT_FALSE(animation->IsPlaying());

  // A clip without a length lasts until its last key; one with neither keys nor a length
  // plays and is over at once. A clip that does not exist does not play.
  AnimationClip keyed = AnimationClip::FromJson(nlohmann::json::parse(R"({
    "name": "Fade", "tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1}]},
                               {"property": "alpha", "keys": [{"time": 0.4, "value": 1}]}]})"));
  animation->AddClip(keyed);
  EXPECT_FLOAT_EQ(animation->ClipLength("Fade"), 0.4f) << "the latest key of any track";
  AnimationClip empty;
  empty.name = "Still";
  animation->AddClip(empty);
  EXPECT_FLOAT_EQ(animation->ClipLength("Still"), 0.0f);
  // The result says that the clip was found, not that it is still running: with a length of 0 it
  // is over before the next line asks.
  EXPECT_TRUE(animation->Play("Still"));
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_FALSE(animation->Play("Disable"));

  AnimationClip loop = PanelClip();
  // Clips are found by name, so the copy needs its own to be told apart from the panel clip
  // already added.
  loop.name = "Pulse";
  loop.wrapMode = Engine::AnimationWrapMode::Loop;
  animation->AddClip(loop);
  animation->Play("Pulse");
  Frame(45);  // 0.75 s: a quarter into the second loop
  EXPECT_TRUE(animation->IsPlaying("Pulse"));
  EXPECT_NEAR(body->GetTransform().LocalScale().x, 0.5f, 1e-4f);
}

}  // namespace
