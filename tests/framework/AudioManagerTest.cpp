/*
 * Plays sounds through the audio manager and checks what reaches the mixer, the voices and the
 * pool of effect players. A small table of rows goes in through callbacks, the manager plays rows
 * by id, and the fixture's runtime moves on only when a test asks for frames. Effects come back as
 * handles onto pooled players, while music is served by one shared handle. Volume switches, the
 * return of finished players and target following are checked after such frames.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "framework/audio/AudioDataController.h"
#include "framework/audio/AudioErrors.h"
#include "framework/audio/AudioExtension.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioSources.h"
#include "framework/audio/SoundEffectPlayer.h"
#include "framework/audio/SoundEffectPlayerMonoController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Vorel::Audio;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The type is a plain int cast to the enum, so a test can also build a row whose type the manager
// refuses.
std::shared_ptr<AudioDataModel> Row(int id, std::string name, std::string path, int type, bool loop) {
  auto row = std::make_shared<AudioDataModel>();
  row->Id = id;
  row->Name = std::move(name);
  row->Path = std::move(path);
  row->SoundType = static_cast<ESoundType>(type);
  row->Loop = loop;
  return row;
}

/// A runtime with a small sound table of the generated clips and two settings switches.
class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows 1 and 2 share a clip but differ in type, which gives one flat and one positional music
    // player. Rows 5 and 6 are there to fail, one by its type and one by a clip that doesn't load.
    rows_ = {Row(1, "HallTheme", "Audio/Music", 17, true),       Row(2, "HallTheme", "Audio/Music", 18, true),
             Row(3, "BallHitBall", "Audio/Effects", 34, false),  Row(4, "CueStrike", "Audio/Effects", 33, true),
             Row(5, "BallHitBall", "Audio/Effects", 36, false), Row(6, "Missing", "Audio/Effects", 33, false)};
    // Without the explicit return type the lambda would return a copy of the vector instead of a
    // reference to rows_.
    AudioDataController::Install({.AudioDataModels = [this]() -> const std::vector<std::shared_ptr<AudioDataModel>>& {
                                    return rows_;
                                  },
                                  .GetMusicValue = [this] { return music_; },
                                  .GetSoundValue = [this] { return sound_; }});
  }
  // The installed lambdas hold the fixture's this pointer, so they are replaced before the
  // fixture's members are destroyed.
  void TearDown() override { AudioDataController::Install({}); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_.Frame(kFrame);
  }
  // Relies on Load giving access to the levels the manager changes. An unknown name fails the
  // check and returns 0, which is also full volume.
  static float Param(const char* name) {
    float db = 0;
    EXPECT_TRUE(Engine::AudioMixer::Load(AudioManager::MAIN_MIXER_PATH)->GetFloat(name, db)) << name;
    return db;
  }
  static SoundEffectPlayerMonoController& Pool() { return *SoundEffectPlayerMonoController::GetInstance(); }
  // The source must be an effect handle, as the cast yields null for any other kind.
  static SoundEffectPlayer* PlayerOf(const std::shared_ptr<AbsSource>& source) {
    return std::dynamic_pointer_cast<SoundEffectSource>(source)->player.Get();
  }

  // Declared before runtime_, whose initialiser reads its path; members die in reverse order, so
  // the directory also outlives the runtime.
  TestSupport::TempDir dir_;
  Engine::Runtime runtime_{{.dataDir = dir_.Path(), .scratchData = true}};
  std::vector<std::shared_ptr<AudioDataModel>> rows_;
  bool music_ = true;
  bool sound_ = true;
};

// Above zero the line is 40 * volume - 40, so 0.7 gives -12. Zero is a case apart: -80, not the
// -40 the line would reach.
TEST(AudioSetterTest, ToRawIsSilenceAtZeroAndALineFromMinus40To0) {
  const std::pair<float, float> cases[] = {{0.0f, -80.0f}, {0.7f, -12.0f}, {0.5f, -20.0f}, {1.0f, 0.0f}, {0.01f, -39.6f}};
  for (const auto& [volume, db] : cases) EXPECT_NEAR(AudioManager::AudioSetter::ToRaw(volume), db, 1e-4) << volume;
}

TEST_F(AudioManagerTest, StartsWithEffectsAtMinus12AndTheSwitchesApplyWithinTheFrame) {
  auto* bird = Engine::NewGameObject("Bird");
  AudioManager::GetInstance()->Play(bird, 3);
  EXPECT_FLOAT_EQ(Param("MainVolume"), 0.0f);
  EXPECT_FLOAT_EQ(Param("BGMVolume"), 0.0f);
  EXPECT_FLOAT_EQ(Param("SoundEffectVolume"), -12.0f);

  music_ = false;
  sound_ = false;
  // Nothing announces the change, so the manager has to pick it up through the callbacks during
  // this frame.
  Frames(1);
  EXPECT_FLOAT_EQ(Param("BGMVolume"), -80.0f);
  EXPECT_FLOAT_EQ(Param("SoundEffectVolume"), -80.0f);
  // Switched back on in the settings: full volume, 0 dB.
  sound_ = true;
  Frames(1);
  EXPECT_FLOAT_EQ(Param("SoundEffectVolume"), 0.0f);
}

TEST_F(AudioManagerTest, MusicOffSilencesThePlayingMusicVoice) {
  auto music = std::dynamic_pointer_cast<BGMSource>(AudioManager::GetInstance()->Play(nullptr, 1));
  Frames(1);
  auto& audio = Engine::AudioSystem::Get();
  const auto voices = music->Source->Voices();
  // Asserted because the checks below index the first voice.
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_GT(audio.VoiceMixOf(voices[0]).gain, 0.9f);
  music_ = false;
  Frames(1);
  // As a plain ratio -80 dB would be 0.0001; the exact zero shows that the floor counts as full
  // silence.
  EXPECT_EQ(audio.VoiceMixOf(voices[0]).gain, 0.0f);
  EXPECT_TRUE(music->Source->IsPlaying()) << "silenced, not stopped: switching on again resumes it";
}

// An id stays with its player for good, and the object name shows both id and state. Once both
// players are idle, the next two plays get them in id order.
TEST_F(AudioManagerTest, TwoEffectsUseTwoPlayersThatReturnAndAreReusedWithTheirIds) {
  auto& manager = *AudioManager::GetInstance();
  auto* a = PlayerOf(manager.Play(nullptr, 3));
  auto* b = PlayerOf(manager.Play(nullptr, 3));
  ASSERT_NE(a, b);
  EXPECT_EQ(a->GetGameObject()->Name(), "se_0_Working");
  EXPECT_EQ(b->GetGameObject()->Name(), "se_1_Working");
  EXPECT_EQ(Pool().m_working.size(), 2u);

  Frames(10);  // the click is 0.12 s long
  EXPECT_EQ(a->state, SoundEffectPlayer::State::Offline);
  EXPECT_EQ(a->GetGameObject()->Name(), "se_0_Offline");
  EXPECT_EQ(Pool().m_offline.size(), 2u);
  EXPECT_TRUE(Pool().m_working.empty());
  EXPECT_FALSE(a->CurrentSource()) << "the handle goes when the player returns";

  auto* c = PlayerOf(manager.Play(nullptr, 3));
  auto* d = PlayerOf(manager.Play(nullptr, 3));
  EXPECT_EQ(c, a);
  EXPECT_EQ(d, b);
  EXPECT_EQ(c->id, 0u);
  EXPECT_EQ(Pool().count, 2u) << "no new player was made";
}

// After 20 frames, about 0.33 s, the clip is in its second pass. Stop only mutes it, and the
// player stays Working until that pass ends near 0.5 s; 16 more frames reach 0.6 s. The mute must
// be lifted on return, or the player's next sound would be silent.
TEST_F(AudioManagerTest, StoppingALoopingEffectFinishesThePassMutedThenReturnsUnmuted) {
  auto source = AudioManager::GetInstance()->Play(nullptr, 4);  // a looping strike, 0.25 s
  auto* player = PlayerOf(source);
  Frames(20);
  EXPECT_EQ(player->state, SoundEffectPlayer::State::Working) << "a loop replays at every end";
  source->Stop();
  EXPECT_TRUE(player->Source()->Mute());
  EXPECT_EQ(player->state, SoundEffectPlayer::State::Working);
  Frames(16);
  EXPECT_EQ(player->state, SoundEffectPlayer::State::Offline);
  EXPECT_FALSE(player->Source()->Mute());
  // A handle kept past its sound stops nothing the player plays next.
  auto next = AudioManager::GetInstance()->Play(nullptr, 3);
  // The stale handle proves something only if the same player was taken again, so this is asserted
  // first.
  ASSERT_EQ(PlayerOf(next), player);
  source->Stop();
  EXPECT_FALSE(player->Source()->Mute());
}

// Takes one player through its states by hand, and the order matters: the Play that throws leaves
// the player Working, which the checks after it depend on.
TEST_F(AudioManagerTest, StateRulesOfThePoolAndThePlayerRaiseTheirMessages) {
  auto& pool = Pool();
  pool.Reset();  // the pool alone, without the manager's objects
  auto expectError = [](auto call, const std::string& message) {
    try {
      call();
      ADD_FAILURE() << "no error for: " << message;
    } catch (const AudioStateException& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  };
  SoundEffectPlayer* player = pool.GetPlayer(nullptr);
  EXPECT_EQ(player->GetGameObject()->Name(), "se_0_Awaking");
  expectError([&] { pool.Offline(player); }, "即将关闭的SoundEffectPlayer未在工作列表中找到!\nID 为 0");
  expectError([&] { player->Play(nullptr); }, "此播放者没有正确初始化 -> 需调用Init(...)");
  EXPECT_EQ(player->state, SoundEffectPlayer::State::Working) << "the state moved before the source was checked";
  // Fails because the Play that threw had already taken the player off the awake list.
  expectError([&] { pool.Working(player); }, "即将工作的SoundEffectPlayer未在唤醒列表中找到!\nID 为 0");
  expectError([&] { player->Play(nullptr); }, "状态异常,调用 Play(AudioClip) 时未处于唤醒状态");

  pool.Offline(player);
  TestSupport::LogCapture log;
  // Stopping an idle player is logged, not thrown, so the capture has to start before this call.
  player->Stop();
  EXPECT_TRUE(log.Contains("状态警告,调用 Stop() 时未处于工作状态,将不会也不能有任何操作."));
}

TEST_F(AudioManagerTest, MusicHandleRulesAndNewMusicEndsTheOldOfEitherKind) {
  auto& manager = *AudioManager::GetInstance();
  try {
    manager.BgmSource();
    ADD_FAILURE() << "no error before any music";
  } catch (const MissingReferenceException& e) {
    EXPECT_STREQ(e.what(), "当前没有播放BGM");
  }
  auto flat = std::dynamic_pointer_cast<BGMSource>(manager.Play(nullptr, 1));
  // Saved now, because the shared handle points to another player after the next Play.
  Engine::AudioSource* flatPlayer = flat->Source.Get();
  EXPECT_TRUE(flatPlayer->IsPlaying());
  auto positional = std::dynamic_pointer_cast<BGMSource>(manager.Play(nullptr, 2));
  EXPECT_EQ(positional, flat) << "one handle serves every piece of music";
  EXPECT_FALSE(flatPlayer->IsPlaying());
  EXPECT_NE(positional->Source.Get(), flatPlayer);
  EXPECT_TRUE(positional->Source->IsPlaying());
  EXPECT_EQ(manager.BgmSource(), positional);
  positional->Stop();
  EXPECT_TRUE(positional->Destroyed);
  EXPECT_THROW(manager.BgmSource(), MissingReferenceException);

  // Effect handles support neither Pause nor Replay; both throw instead of silently doing nothing.
  auto effect = manager.Play(nullptr, 3);
  try {
    effect->Pause();
    ADD_FAILURE() << "an effect cannot pause";
  } catch (const NotImplementedException& e) {
    EXPECT_STREQ(e.what(), "没有实现Pause,不可此处理");
  }
  EXPECT_THROW(effect->Replay(), NotImplementedException);
}

// Each failure has its own exception type: an unknown id, an unsupported sound type and a clip
// that can't be loaded.
TEST_F(AudioManagerTest, BadRowsFailWithoutBeingStored) {
  auto& manager = *AudioManager::GetInstance();
  EXPECT_THROW(manager.Play(nullptr, 99), std::out_of_range);
  EXPECT_THROW(manager.Play(nullptr, 5), std::invalid_argument) << "type 36: neither flat nor positional";
  EXPECT_THROW(manager.Play(nullptr, 6), Engine::ResourceError);
  EXPECT_THROW(manager.Play(nullptr, 6), Engine::ResourceError) << "a failed load is tried again";
}

// The position is taken in the Play call itself and again in the next frame. The player sits under
// the audio objects, not under its target, so destroying the ball leaves it at the last position.
TEST_F(AudioManagerTest, AnEffectFollowsItsTargetAfterTheFrameAndStaysWhenItIsGone) {
  auto* ball = Engine::NewGameObject("Ball");
  ball->GetTransform().SetPosition({1, 0, 2});
  auto* player = PlayerOf(AudioManager::GetInstance()->Play(ball, 3));
  EXPECT_EQ(player->GetTransform().Position(), glm::vec3(1, 0, 2));
  ball->GetTransform().SetPosition({3, 0, 4});
  Frames(1);
  EXPECT_EQ(player->GetTransform().Position(), glm::vec3(3, 0, 4));
  Engine::Destroy(ball);
  // Only two frames, about 0.033 s, have passed, so the 0.12 s click is still playing.
  Frames(1);
  EXPECT_EQ(player->GetTransform().Position(), glm::vec3(3, 0, 4));
  EXPECT_EQ(player->GetTransform().Parent()->GetGameObject().Name(), "SoundEffect");
  EXPECT_EQ(player->GetTransform().Parent()->Parent()->GetGameObject().Name(), "AudioPlayer_3D");
}

// A backslash counts as a slash, and a match must cover whole path elements: "3D" finds Master/3D,
// but "aster/3D" finds nothing although that path's text ends with it.
TEST(AudioExtensionTest, FindGroupTrimsAndTakesTheLastElementsName) {
  auto mixer = Engine::AudioMixer::Load("Audio/Mixer/SoundEffectMixer");
  const std::pair<const char*, const char*> cases[] = {
      {"Master/3D", "Master/3D"}, {"  Master\\2D ", "Master/2D"}, {"3D", "Master/3D"}, {"Master", "Master"}};
  for (const auto& [asked, path] : cases) {
    auto group = AudioExtension::FindGroup(*mixer, asked);
    ASSERT_TRUE(group) << asked;
    EXPECT_EQ(group->Path(), path) << asked;
  }
  EXPECT_FALSE(AudioExtension::FindGroup(*mixer, "Master/Music"));
  EXPECT_FALSE(AudioExtension::FindGroup(*mixer, "aster/3D"));
}

}  // namespace
