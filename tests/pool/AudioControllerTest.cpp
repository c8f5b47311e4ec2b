/*
 * Drives the table's sound effects, the UI click sound and the volume switches through a live
 * runtime, and reads the results from the effect player pool and the main mixer. Game calls and
 * queued pointer events go in, frames are run, and then the pool's working players or the mixer's
 * decibel values are checked. The pool, the mixer and the saved settings are shared state, so the
 * order of calls and frames matters in each test.
 */
#include "pool/AudioController.h"

#include "data/GameDataManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/prefs/Preferences.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/SoundEffectPlayer.h"
#include "framework/audio/SoundEffectPlayerMonoController.h"
#include "pool/TableFixture.h"

#include <gtest/gtest.h>

namespace {

// Loads the mixer by the manager's own path, so it reads the levels that the manager has set. The
// result is in decibels.
float MainMixerDb(const char* name) {
  float db = 0;
  Engine::AudioMixer::Load(Vorel::Audio::AudioManager::MAIN_MIXER_PATH)->GetFloat(name, db);
  return db;
}

class AudioControllerTest : public TableFixture {};

TEST_F(AudioControllerTest, ContactsPlayOnShortLivedTempObjectsAndStrikesOnTheController) {
  auto* audio = BallPoolCore::AudioController::GetInstance();
  audio->Init({0, 6, 0});
  EXPECT_TRUE(audio->GetComponent<Engine::AudioListener>());
  // The order of these four calls fixes the indices below: 0 is the ball contact, 1 the cushion, 2
  // the pocket and 3 the cue strike.
  audio->BallHitBall({1, 0, 1});
  audio->BallHitWall({2, 0, 2});
  audio->InPocket({5, 0, 11});
  audio->FireWhiteBall({0, 0, 0});
  auto& pool = *Vorel::Audio::SoundEffectPlayerMonoController::GetInstance();
  ASSERT_EQ(pool.m_working.size(), 4u);
  EXPECT_EQ(pool.m_working[0]->target->Name(), "Temp");
  EXPECT_EQ(pool.m_working[2]->GetTransform().Position(), glm::vec3(5, 0, 11));
  EXPECT_EQ(pool.m_working[3]->target.Get(), audio->GetGameObject());
  // The player itself is kept, not its index, so the checks after the frames still concern the
  // pocket sound even if the working list has changed by then.
  auto* drop = pool.m_working[2].Get();
  for (int i = 0; i < 14; ++i) runtime_->Frame(kFrame);
  EXPECT_FALSE(drop->target) << "the Temp object is gone after 0.2 s";
  EXPECT_EQ(drop->state, Vorel::Audio::SoundEffectPlayer::State::Working);
  EXPECT_EQ(drop->GetTransform().Position(), glm::vec3(5, 0, 11)) << "its sound plays on where it was";
}

TEST_F(AudioControllerTest, AClickOnAButtonOrAToggleIsHeardAndARefusedOneIsNot) {
  Engine::InputSystem::Get();
  runtime_->NewGameObject("EventSystem")->AddComponent<Engine::EventSystem>();
  Engine::GameObject* canvas = runtime_->NewGameObject("Canvas");
  canvas->AddComponent<Engine::RectTransform>();
  canvas->AddComponent<Engine::Canvas>();
  auto control = [&](const char* name, glm::vec2 at) {
    Engine::GameObject* o = runtime_->NewGameObject(name);
    o->GetTransform().SetParent(&canvas->GetTransform(), false);
    auto* rect = o->AddComponent<Engine::RectTransform>();
    // Both anchors sit in one corner, so the position is a plain offset from it. The two controls
    // are 100 wide and 200 apart, so they cannot overlap and a press reaches one of them.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetSizeDelta({100, 60});
    rect->SetAnchoredPosition(at);
    o->AddComponent<Engine::Image>();
    return o;
  };
  auto* button = control("Play", {100, 100})->AddComponent<Engine::Button>();
  auto* tab = control("Tab", {300, 100})->AddComponent<Engine::Toggle>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  auto& pool = *Vorel::Audio::SoundEffectPlayerMonoController::GetInstance();
  // Clicks playing now, each click first given time for the one before to end.
  auto clickAndListen = [&](Engine::Component* at) {
    for (int i = 0; i < 10; ++i) runtime_->Frame(kFrame);
    const glm::vec2 p = at->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
    // Press and release each get a frame of their own, so the UI sees them as two successive
    // states.
    for (auto kind : {Engine::InputEvent::Kind::PointerDown, Engine::InputEvent::Kind::PointerUp}) {
      Engine::InputEvent e;
      e.kind = kind;
      e.position = p;
      Engine::InputSystem::Get().Queue(e);
      runtime_->Frame(kFrame);
    }
    size_t n = 0;
    // The clip is tested before its name is read, so a player without a clip adds 0.
    for (const auto& player : pool.m_working) n += player->clip && player->clip->Name() == "ButtonClick";
    return n;
  };

  EXPECT_EQ(clickAndListen(button), 1u) << "the button's click";
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clickAndListen(tab), 1u) << "the toggle's click";
  EXPECT_TRUE(tab->IsOn());
  button->interactable = false;
  EXPECT_EQ(clickAndListen(button), 0u) << "a refused press is silent";
  EXPECT_EQ(clicks, 1);
}

TEST_F(AudioControllerTest, TheSettingsSwitchesSilenceAtOnceAndMusicStaysOffAfterARestart) {
  Vorel::Audio::AudioManager::GetInstance()->Play(nullptr, 1001);
  // This starting level of 0 dB makes the later -80 a real change.
  EXPECT_FLOAT_EQ(MainMixerDb("BGMVolume"), 0.0f);
  GameDataManager::SetMusicValue(false);
  GameDataManager::SetSoundValue(false);
  runtime_->Frame(kFrame);
  EXPECT_FLOAT_EQ(MainMixerDb("BGMVolume"), -80.0f);
  EXPECT_FLOAT_EQ(MainMixerDb("SoundEffectVolume"), -80.0f);
  // The stored record is checked as well as the mixer, because the restart below depends on it.
  EXPECT_NE(runtime_->Prefs().Get("SETTING_DATA_KEY").value_or("").find("\"isMusic\":false"), std::string::npos);

  // A restart: a new runtime on the same data; the audio manager is built afresh from the record.
  GameDataManager::SetSoundValue(true);
  // The old runtime must be gone before the next is built; a plain assignment of the new one would
  // construct it while the old one was still alive.
  runtime_.reset();
  // Raises the music level by hand between the two runtimes, so the -80 dB read afterwards must
  // come from the new manager applying the record and cannot be left over from before.
  Engine::AudioMixer::Load(Vorel::Audio::AudioManager::MAIN_MIXER_PATH)->SetFloat("BGMVolume", 0.0f);
  runtime_ = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{.dataDir = dir_.Path()});
  Vorel::Audio::AudioManager::GetInstance()->Play(nullptr, 1001);
  EXPECT_FLOAT_EQ(MainMixerDb("BGMVolume"), -80.0f);
  EXPECT_FLOAT_EQ(MainMixerDb("SoundEffectVolume"), -12.0f);
  GameDataManager::SetMusicValue(true);
}

}  // namespace
