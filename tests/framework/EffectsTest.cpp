/*
 * Plays effects frame by frame on a real runtime and checks their order, timing and final values,
 * plus their loading from templates. The playback tests put steps into the player's per-kind
 * lists, start them with PlayEffect and move time on with Frames. They then read the transform,
 * image or text, or the frame numbers that step listeners have logged. Steps go into the lists
 * before PlayEffect, after which MainLine holds the order of the run. The last test builds the
 * same components from JSON instead of code.
 */
#include "engine/EngineComponents.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "framework/effects/EffectComponents.h"
#include "framework/effects/TypingEffect.h"
#include "framework/effects/VorelTransformEffect.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::GameObject;

// The time step is fixed, so results depend on the number of frames run and not on the clock. The
// fixture never deletes object or player; listeners capture the fixture itself and write to
// events.
class EffectsTest : public ::testing::Test {
 protected:
  // The template test creates components by type name, which needs these registrations. When
  // several tests share a process they run again for each one, so registering twice has to be
  // harmless.
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::RegisterUiComponents();
    RegisterEffectComponents();
    object = runtime.NewGameObject("Panel");
    player = object->AddComponent<VorelTransformEffect>();
  }

  // Sixty frames are one second of playback, so a 0.5 s step takes about 30. Tests run extra
  // frames where they need a step finished.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(1.0 / 60.0);
  }

  /// A move step on the player's object along x from `from` to `to`, logging its start and end.
  std::shared_ptr<MoveEffect> AddMove(int id, float from, float to, float time, bool together = false) {
    // The list and the caller share this step, so a test can still change it after it was added.
    auto step = std::make_shared<MoveEffect>();
    step->m_ID = id;
    step->m_Name = "move" + std::to_string(id);
    step->StartVec = {from, 0.0f, 0.0f};
    step->EndVec = {to, 0.0f, 0.0f};
    step->m_Time = time;
    step->PlayAtSameTimeAsBeforeAnim = together;
    // Log copies m_Name into its listeners, so the name has to be set before this call.
    Log(*step);
    player->m_moveEffects.push_back(step);
    return step;
  }

  void Log(Effect& step) {
    step.ins_beforePlayingTheEffectEvent = step.ins_afterPlayingTheEffectEvent = true;
    step.InvertedABEvent = true;  // start and end keep their roles both ways
    const std::string name = step.m_Name;
    step.beforePlayingTheEffectEvent.AddListener([this, name] { Note(name + " start"); });
    step.afterPlayingTheEffectEvent.AddListener([this, name] { Note(name + " end"); });
  }
  // Events of one frame get the same number. Comparing numbers shows what happened together; the
  // order within a frame is only in the vector.
  void Note(const std::string& what) { events.push_back({runtime.FrameCount(), what}); }
  // Returns the first match, so a test that replays a step and wants the later frame has to clear
  // events first. The result is -1 if the event never fired.
  int64_t FrameOf(const std::string& what) const {
    for (const auto& [frame, name] : events) {
      if (name == what) return frame;
    }
    return -1;
  }

  Engine::Runtime runtime;
  GameObject* object = nullptr;
  VorelTransformEffect* player = nullptr;
  std::vector<std::pair<int64_t, std::string>> events;
};

TEST_F(EffectsTest, ForwardsAGroupStartsTogetherAndTheNextStepFollowsItsFirstStep) {
  // Step 3 is pushed first, yet step 1 must lead the main line: the order comes from the IDs, not
  // from the list.
  AddMove(3, 0, 1, 0.5f);
  AddMove(1, 0, 1, 0.5f);
  AddMove(2, 0, 1, 1.0f, /*together=*/true);

  player->PlayEffect(false);
  ASSERT_EQ(player->MainLine().size(), 3u);
  EXPECT_EQ(player->MainLine()[0]->ID(), 1);
  // Steps 1 and 2 form one group, so both are current right after the start while step 3 waits.
  EXPECT_EQ(player->NowIndex().size(), 2u);
  Frames(120);
  EXPECT_FALSE(player->IsPlaying());

  EXPECT_EQ(FrameOf("move1 start"), FrameOf("move2 start"));
  // Step 3 waits for step 1 only, though step 2 is still running.
  EXPECT_GE(FrameOf("move3 start"), FrameOf("move1 end"));
  // One frame of slack lets step 3 start in the frame after the one that ended step 1.
  EXPECT_LE(FrameOf("move3 start"), FrameOf("move1 end") + 1);
  EXPECT_LT(FrameOf("move3 start"), FrameOf("move2 end"));
}

TEST_F(EffectsTest, BackwardsRunsInReverseAndAGroupEndsTogether) {
  AddMove(1, 0, 1, 0.5f);
  AddMove(2, 0, 1, 1.0f, /*together=*/true);
  AddMove(3, 0, 1, 0.5f);

  // Step 3 takes 0.5 s and then the group takes the 1.0 s of its longest member, about 90 frames
  // in all.
  player->PlayEffect(true);
  EXPECT_EQ(player->MainLine()[0]->ID(), 3);
  Frames(150);
  EXPECT_FALSE(player->IsPlaying());

  EXPECT_GE(FrameOf("move2 start"), FrameOf("move3 end"));
  // The longer step 2 starts first; step 1 half a second later, so both end on one frame.
  EXPECT_NEAR(static_cast<double>(FrameOf("move1 start") - FrameOf("move2 start")), 30.0, 1.0);
  EXPECT_NEAR(static_cast<double>(FrameOf("move1 end")), static_cast<double>(FrameOf("move2 end")), 1.0);
}

TEST_F(EffectsTest, BackwardsPlaybackReversesEachStepsProgress) {
  auto move = AddMove(1, 0, 10, 1.0f);
  player->PlayEffect(false);
  // Half of the 60-frame move, kept as the reference for the backwards run. The next 40 frames
  // pass the end, where x must be the end value without overshoot.
  Frames(30);
  const float forwardsHalf = object->GetTransform().LocalPosition().x;
  Frames(40);
  EXPECT_FLOAT_EQ(object->GetTransform().LocalPosition().x, 10.0f);

  player->PlayEffect(true);
  Frames(1);
  EXPECT_GT(object->GetTransform().LocalPosition().x, 9.0f) << "a backwards run starts at the end";
  // 1 + 29 frames match the 30 of the forwards sample, so the two positions should add up to 10.
  // At an even pace a frame moves 10 / 60 = 0.17, so 0.4 allows a little over two frames.
  Frames(29);
  EXPECT_NEAR(object->GetTransform().LocalPosition().x, 10.0f - forwardsHalf, 0.4f);
  Frames(40);
  EXPECT_NEAR(object->GetTransform().LocalPosition().x, 0.0f, 1e-4f);
}

TEST_F(EffectsTest, SequenceEventsSwapRolesBackwardsUnlessInvertedABEvent) {
  AddMove(1, 0, 1, 0.1f);
  player->ins_beforePlayingTheEffectEvent = player->ins_afterPlayingTheEffectEvent = true;
  player->beforePlayingEvent.AddListener([this] { Note("before"); });
  player->aftorPlayingEvent.AddListener([this] { Note("after"); });
  // Leaves out the notes of step move1 and clears the log, so each run is judged alone.
  const auto order = [this] {
    std::string s;
    for (const auto& [frame, name] : events) {
      if (name == "before" || name == "after") s += name + " ";
    }
    events.clear();
    return s;
  };

  player->PlayEffect(false);
  // The 0.1 s step needs about 6 frames, so this run is over before the next one starts.
  Frames(20);
  EXPECT_EQ(order(), "before after ");
  player->PlayEffect(true);
  Frames(20);
  EXPECT_EQ(order(), "after before ");
  player->InvertedABEvent = true;
  player->PlayEffect(true);
  Frames(20);
  EXPECT_EQ(order(), "before after ");
}

TEST_F(EffectsTest, LoopRepeatsInTheAutoPlayDirectionAndPingPangAlternates) {
  struct Case {
    LoopType loop;
    std::vector<bool> directions;
  };
  for (const Case& c : {Case{LoopType::Loop, {false, false, false}}, Case{LoopType::Ping_Pang, {false, true, false}}}) {
    SCOPED_TRACE(static_cast<int>(c.loop));
    GameObject* holder = runtime.NewGameObject("Looper");
    auto* looping = holder->AddComponent<VorelTransformEffect>();
    auto step = std::make_shared<WaitEffect>();
    step->m_Time = 0.2f;
    looping->m_waitEffects.push_back(step);
    looping->loop = c.loop;
    looping->InvertedByAutoPlay = false;
    std::vector<bool> seen;
    looping->ins_beforePlayingTheEffectEvent = looping->ins_afterPlayingTheEffectEvent = true;
    // Keeps the before event at the start of backwards rounds too; with swapped roles it would
    // come at their end.
    looping->InvertedABEvent = true;
    // The listener refers to locals of this iteration, so the sequence has to be stopped before
    // they go out of scope.
    looping->beforePlayingEvent.AddListener([&] { seen.push_back(looping->Inverted); });

    looping->PlayEffect(false);
    // A 0.2 s round takes about 12 frames, so 40 frames are enough to start three.
    Frames(40);
    // Must stay an ASSERT: the next line reads three elements through begin() + 3.
    ASSERT_GE(seen.size(), c.directions.size());
    EXPECT_EQ(std::vector<bool>(seen.begin(), seen.begin() + 3), c.directions);
    looping->Stop();
    const size_t rounds = seen.size();
    Frames(30);
    EXPECT_EQ(seen.size(), rounds) << "Stop ends the loop";
    Engine::Destroy(holder);
  }
}

TEST_F(EffectsTest, PauseFreezesEveryRunningStepAndStopLeavesItWhereItIs) {
  AddMove(1, 0, 10, 1.0f);
  auto scale = std::make_shared<ScaleEffect>();
  scale->m_ID = 2;
  scale->PlayAtSameTimeAsBeforeAnim = true;
  scale->StartVec = glm::vec3(1.0f);
  scale->EndVec = glm::vec3(3.0f);
  player->m_scaleEffects.push_back(scale);

  player->PlayEffect(false);
  Frames(15);
  player->Pause = true;
  const glm::vec3 position = object->GetTransform().LocalPosition();
  const glm::vec3 size = object->GetTransform().LocalScale();
  // A full second passes, enough to finish the move if time kept counting during the pause.
  Frames(60);
  EXPECT_EQ(object->GetTransform().LocalPosition(), position);
  EXPECT_EQ(object->GetTransform().LocalScale(), size);
  EXPECT_TRUE(player->IsPlaying());

  player->Pause = false;
  // 15 + 15 = 30 played frames are half of the move, so x is near 5.
  Frames(15);
  EXPECT_NEAR(object->GetTransform().LocalPosition().x, 5.0f, 0.3f);
  player->Stop();
  const float stoppedAt = object->GetTransform().LocalPosition().x;
  Frames(60);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FLOAT_EQ(object->GetTransform().LocalPosition().x, stoppedAt);

  player->PlayEffect(false);
  Frames(10);
  // Unlike Stop, this puts both steps on their end values, although only 10 of the move's 60
  // frames have run.
  player->StopAndToEnd();
  EXPECT_FLOAT_EQ(object->GetTransform().LocalPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().x, 3.0f);
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(EffectsTest, AZeroTimeStepEndsAtOnceAndFiresItsEndEvent) {
  AddMove(1, 0, 1, 0.0f);
  AddMove(2, 0, 1, 0.0f);
  // No frame runs before the checks, so both steps must start, end and fire their events inside
  // this call.
  player->PlayEffect(false);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(FrameOf("move1 end"), runtime.FrameCount());
  EXPECT_EQ(FrameOf("move2 end"), runtime.FrameCount());

  // A looping sequence of such steps goes round once a frame instead of recursing.
  player->loop = LoopType::Loop;
  events.clear();
  player->PlayEffect(false);
  Frames(3);
  int rounds = 0;
  for (const auto& e : events) rounds += e.second == "move1 end" ? 1 : 0;
  // One round runs inside PlayEffect and one in each of the 3 frames, which makes 4.
  EXPECT_EQ(rounds, 4);
}

TEST_F(EffectsTest, StepKindsApplyTheirValues) {
  GameObject* target = runtime.NewGameObject("Target");
  target->AddComponent<Engine::RectTransform>();
  auto* image = target->AddComponent<Engine::Image>();
  // Steps that name no object of their own act on this one instead of the player's object.
  player->m_effectObj = target;

  auto rotation = std::make_shared<RotationEffect>();
  // The IDs put rotation, colour and wait one after another at about 30 frames each. The samples
  // below are taken after 15, 35, 75 and 110 frames.
  rotation->m_ID = 1;
  rotation->EndVec = {0.0f, 0.0f, 450.0f};
  rotation->optimalRotation = true;  // 450 is a quarter turn, not one and a quarter
  rotation->m_Time = 0.5f;
  auto color = std::make_shared<ColorEffect>();
  color->m_ID = 2;
  color->StartColor = {1.0f, 1.0f, 1.0f, 0.0f};
  color->EndColor = {1.0f, 0.0f, 0.0f, 1.0f};
  color->ctrlX = false;  // red left as the image has it
  color->m_Time = 0.5f;
  // 0.25 differs from the red of both StartColor and EndColor, so a written red channel would show
  // in the final comparison.
  image->color = {0.25f, 1.0f, 1.0f, 1.0f};
  auto wait = std::make_shared<WaitEffect>();
  wait->m_ID = 3;
  wait->m_Time = 0.5f;
  player->m_rotationEffects.push_back(rotation);
  player->m_colorEffects.push_back(color);
  player->m_waitEffects.push_back(wait);

  player->PlayEffect(false);
  Frames(15);
  // 450 - 360 = 90 degrees over 30 frames is 3 degrees a frame, so the tolerance is about one
  // frame.
  EXPECT_NEAR(target->GetTransform().LocalEulerAngles().z, 45.0f, 3.0f);
  Frames(20);
  EXPECT_NEAR(target->GetTransform().LocalEulerAngles().z, 90.0f, 1e-3f);
  Frames(40);
  EXPECT_EQ(image->color, glm::vec4(0.25f, 0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(player->IsPlaying()) << "the wait step still runs";
  const glm::vec3 pose = target->GetTransform().LocalEulerAngles();
  Frames(35);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(target->GetTransform().LocalEulerAngles(), pose);

  // Only the kinds in effectElement run.
  player->effectElement = static_cast<int>(EffectElement::Wait) | static_cast<int>(EffectElement::Color);
  player->PlayEffect(false);
  EXPECT_EQ(player->MainLine().size(), 2u);
  player->Stop();
}

TEST_F(EffectsTest, MovesFollowReferenceObjectsOrABezierPath) {
  GameObject* parent = runtime.NewGameObject("Parent");
  // With the parent at x = 100, writing 4 into the local position would give a world x of 104. The
  // checks below read the world position for that reason.
  parent->GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
  object->GetTransform().SetParent(&parent->GetTransform(), false);
  GameObject* from = runtime.NewGameObject("From");
  GameObject* to = runtime.NewGameObject("To");
  to->GetTransform().SetPosition({4.0f, 2.0f, 0.0f});

  // Both vectors are zero, so any movement has to come from the reference objects set below.
  auto move = AddMove(1, 0, 0, 0.25f);
  move->vecType = VecType::Tran;
  move->ins_StartTran = from;
  move->ins_EndTran = to;
  auto path = AddMove(2, 0, 0, 0.5f);
  path->animCuveType = AnimCuveType::BezierCurve;
  // The middle of this cubic curve lies at y = (0 + 3 * 4 + 3 * 4 + 0) / 8 = 3.
  path->bezierSpline = Engine::BezierSpline({{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}});

  player->PlayEffect(false);
  Frames(15);
  const glm::vec3 landed = object->GetTransform().Position();
  EXPECT_NEAR(landed.x, 4.0f, 1e-3f) << "lands on the reference object, whatever the parent";
  EXPECT_NEAR(landed.y, 2.0f, 1e-3f);
  Frames(17);
  EXPECT_NEAR(object->GetTransform().Position().y, 3.0f, 0.4f) << "halfway along the arch";
  Frames(20);
  EXPECT_EQ(object->GetTransform().Position(), glm::vec3(4.0f, 0.0f, 0.0f));
}

TEST_F(EffectsTest, AColourStepWithNothingToRecolourIsSkipped) {
  TestSupport::LogCapture log;
  auto color = std::make_shared<ColorEffect>();
  // The panel has no sprite to recolour. The step is not given a name either, so its events carry
  // the default one, Color Effect Item.
  color->m_effectObjType = ObjType::SpriteRenderer;
  Log(*color);
  player->m_colorEffects.push_back(color);
  player->PlayEffect(false);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_NE(FrameOf("Color Effect Item end"), -1);
  EXPECT_TRUE(log.Contains("nothing it can change"));
}

TEST_F(EffectsTest, GetTimeFollowsTheSpeedCurveAndAStallNeverEnds) {
  WaitEffect step;
  step.m_Time = 1.0f;
  // The step's second plus one frame gives 61 / 60; the tolerance of 1.5 frames accepts a
  // neighbouring frame too.
  EXPECT_NEAR(step.GetTime(1.0f / 60.0f), 61.0f / 60.0f, 1.5f / 60.0f);
  step.isUseSpeed = true;
  // At a constant speed of 2, progress gets from 0 to 1 in 1 / 2 = 0.5 s.
  step.m_SpeedAnimCurve = Engine::AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 2.0f);
  EXPECT_NEAR(step.GetTime(1.0f / 60.0f), 0.5f, 1.5f / 60.0f);
  // The speed falls from 1 to -1, so progress stalls before it reaches 1. The result -1 reports
  // that there is no end.
  step.m_SpeedAnimCurve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, -1.0f);
  EXPECT_EQ(step.GetTime(1.0f / 60.0f), -1.0f) << "the curve reaches 0 halfway";
}

TEST_F(EffectsTest, HasEnumAndRepeatedIDs) {
  // 5 is binary 101, which holds 4 but not 2; -1 has every bit set, so it holds 16 as well.
  EXPECT_TRUE(VorelTransformEffect::HasEnum(5, 4));
  EXPECT_FALSE(VorelTransformEffect::HasEnum(5, 2));
  EXPECT_TRUE(VorelTransformEffect::HasEnum(-1, 16));
  AddMove(1, 0, 1, 1.0f);
  AddMove(2, 0, 1, 1.0f);
  EXPECT_FALSE(player->HasRepeatID());
  AddMove(2, 0, 1, 1.0f);
  EXPECT_TRUE(player->HasRepeatID());
}

TEST_F(EffectsTest, DisablingTheObjectStopsEverything) {
  AddMove(1, 0, 10, 1.0f);
  player->PlayEffect(false);
  Frames(10);
  // Disabling discards the run rather than pausing it: 30 frames after reactivation x has not
  // moved.
  object->SetActive(false);
  EXPECT_FALSE(player->IsPlaying());
  const float x = object->GetTransform().LocalPosition().x;
  object->SetActive(true);
  Frames(30);
  EXPECT_FLOAT_EQ(object->GetTransform().LocalPosition().x, x);
}

TEST_F(EffectsTest, TypingRevealsOneCharacterPerStepAndEndsOpaque) {
  auto* label = object->AddComponent<Engine::Text>();
  label->color = {1.0f, 0.5f, 0.0f, 1.0f};
  auto* typing = object->AddComponent<TypingEffect>();
  typing->showingTime = 0.5f;
  int ended = 0;
  typing->onTypingEnd.AddListener([&] { ++ended; });

  // The two Chinese characters take several bytes each in UTF-8, so the text has to be split by
  // character, not by byte.
  typing->Play("过关ok");
  Frames(1);
  // One character after one frame, barely visible: 256 / (0.5 * 1) * (1/60) * 1 = 8.5.
  EXPECT_EQ(label->text, "<color=#FF8000" "08>过</color>");
  EXPECT_TRUE(typing->IsTyping());

  // From 0.21 s all four are out, the earliest fading in fastest; opaque ones share one tag.
  EXPECT_EQ(typing->Compose(0.6),
            "<color=#FF8000ff>过</color><color=#FF8000e6>关</color><color=#FF800099>o</color><color=#FF80004c>k</color>");
  // At t = 1 the values are 512, 384, 256 and 128, so the first three are opaque.
  EXPECT_EQ(typing->Compose(1.0), "<color=#FF8000ff>过关o</color><color=#FF800080>k</color>");
  // 116 frames in all are 1.93 s, just short of the end at 1.99 s; the 5 frames after that reach
  // 2.02 s.
  Frames(115);
  EXPECT_TRUE(typing->IsTyping()) << "the last character is opaque at 4 x 0.5 x 255 / 256 s";
  Frames(5);
  EXPECT_EQ(label->text, "<color=#FF8000ff>过关ok</color>");
  EXPECT_FALSE(typing->IsTyping());
  EXPECT_EQ(ended, 1);
}

TEST_F(EffectsTest, TemplatesSetUpTheEffectsAndRejectUnknownValues) {
  TestSupport::TempDir dir;
  // The resource root is global, so the old one is kept and put back at the end.
  const auto previousRoot = Engine::Resources::Root();
  Engine::Resources::SetRoot(dir.Path());
  std::filesystem::create_directories(dir.Path() / "View");
  const auto build = [&](const nlohmann::json& j) {
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. Each build reuses the same path with new content, which is why the cache is
    // cleared.
    std::ofstream(dir.Path() / "View/EffectPanel.json") << j.dump();
    Engine::Resources::ClearCache();
    return Engine::BuildTemplate("View/EffectPanel");
  };
  // Built through the real template reader, the way a view template holds them.
  const nlohmann::json good = {
      {"name", "Panel"},
      {"components",
       {{{"type", "VorelTransformEffect"},
         {"effectElement", {"Move", "Color"}},
         {"loop", "Ping_Pang"},
         {"m_moveEffects",
          {{{"ID", 1}, {"m_Time", 0.5}, {"StartVec", {0, 100, 0}}, {"EndVec", {0, 0, 0}},
            {"animCuveType", "SyncAnimCurve"}, {"EffectObj", "Title"}}}},
         {"m_colorEffects", {{{"ID", 2}, {"PlayAtSameTimeAsBeforeAnim", true}, {"EndColor", "#ff000080"}}}}},
        {{"type", "TypingEffect"}, {"text", "恭喜"}, {"dt", 0.1}, {"target", "Title"}}}},
      {"children", {{{"name", "Title"}, {"components", {{{"type", "Text"}}}}}}}};
  auto built = build(good);
  auto* effect = built->GetComponent<VorelTransformEffect>();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->loop, LoopType::Ping_Pang);
  // 17 = 16 + 1: the two names in the JSON list are joined into one bit mask.
  EXPECT_EQ(effect->effectElement, 17);
  ASSERT_EQ(effect->m_moveEffects.size(), 1u);
  EXPECT_EQ(effect->m_moveEffects[0]->StartVec, glm::vec3(0, 100, 0));
  EXPECT_EQ(effect->m_moveEffects[0]->animCuveType, AnimCuveType::SyncAnimCurve);
  // The JSON gives only the name of a child; it has to be resolved to the object that was built.
  ASSERT_NE(effect->m_moveEffects[0]->m_effectObj.Get(), nullptr);
  EXPECT_EQ(effect->m_moveEffects[0]->m_effectObj.Get()->Name(), "Title");
  EXPECT_EQ(effect->m_colorEffects[0]->EndColor.w, 128.0f / 255.0f);
  auto* typing = built->GetComponent<TypingEffect>();
  EXPECT_EQ(typing->text, "恭喜");
  EXPECT_NE(typing->target.Get(), nullptr);

  // Starting from a full copy of the good template means the error can only come from the one
  // changed value.
  nlohmann::json bad = good;
  bad["components"][0]["m_moveEffects"][0]["Tim"] = 1;
  try {
    build(bad);
    FAIL() << "an unknown step value is an error";
  } catch (const Engine::TemplateError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown step value 'Tim'"), std::string::npos) << e.what();
  }
  bad = good;
  bad["components"][0]["loop"] = "Forever";
  EXPECT_THROW(build(bad), Engine::TemplateError);
  Engine::Resources::SetRoot(previousRoot);
}

}  // namespace
