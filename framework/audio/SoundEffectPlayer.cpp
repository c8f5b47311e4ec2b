/*
 * Runs one pooled player through a sound: Play moves it from Awaking to Working and starts a pass,
 * and a timer calls OnPlayEnd when the clip's length is over. OnPlayEnd then either starts another
 * pass or returns the player to the pool. One handle serves all passes of a sound, and its loop
 * flag decides between the two.
 */
#include "framework/audio/SoundEffectPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/audio/AudioErrors.h"
#include "framework/audio/AudioExtension.h"
#include "framework/audio/AudioSources.h"
#include "framework/audio/SoundEffectPlayerMonoController.h"

namespace Vorel::Audio {

const char* SoundEffectPlayer::StateName(State state) {
  switch (state) {
    case State::Offline: return "Offline";
    case State::Awaking: return "Awaking";
    case State::Working: return "Working";
  }
  return "Offline";
}

void SoundEffectPlayer::LateUpdate() {
  if (state != State::Working) return;
  // When the target is gone the player stays at its last position and the sound plays on.
  if (Engine::GameObject* followed = target.Get()) GetTransform().SetPosition(followed->GetTransform().Position());
}

void SoundEffectPlayer::Init(Engine::AudioSource* audioSource) {
  m_source = audioSource;
  init = true;
}

std::shared_ptr<SoundEffectSource> SoundEffectPlayer::Play(std::shared_ptr<Engine::AudioClip> playClip) {
  if (state != State::Awaking) throw AudioStateException("状态异常,调用 Play(AudioClip) 时未处于唤醒状态");
  clip = std::move(playClip);
  // The pool must list the player as Working before the pass starts, because OnPlayEnd hands it
  // back through Offline, which throws otherwise.
  SoundEffectPlayerMonoController::GetInstance()->Working(this);
  return InnerPlay();
}

std::shared_ptr<SoundEffectSource> SoundEffectPlayer::InnerPlay() {
  Engine::AudioSource* source = m_source.Get();
  if (!source) throw AudioStateException("此播放者没有正确初始化 -> 需调用Init(...)");
  AudioExtension::PlayOneShot(source, clip, [this] { OnPlayEnd(); });
  // Later passes of a loop keep the first handle, so the caller can still stop the sound through
  // it.
  if (!m_soundEffectSource) {
    m_soundEffectSource = std::make_shared<SoundEffectSource>();
    m_soundEffectSource->player = this;
  }
  return m_soundEffectSource;
}

void SoundEffectPlayer::OnPlayEnd() {
  if (m_soundEffectSource && m_soundEffectSource->loop) {
    InnerPlay();
    return;
  }
  SoundEffectPlayerMonoController::GetInstance()->Offline(this);
  // Dropping the handle makes a Stop on an old copy do nothing, since it no longer equals
  // CurrentSource().
  m_soundEffectSource.reset();
  // Undoes the mute from Stop(); without this the next sound on this player would be silent.
  if (Engine::AudioSource* source = m_source.Get()) source->SetMute(false);
}

void SoundEffectPlayer::Stop() {
  if (state != State::Working) {
    Engine::Log().warn("状态警告,调用 Stop() 时未处于工作状态,将不会也不能有任何操作.");
    return;
  }
  if (m_soundEffectSource) m_soundEffectSource->loop = false;
  // The source is muted rather than stopped because the timer still has to end the pass. A 3
  // second clip stopped after 1 second keeps its player Working for 2 more.
  if (Engine::AudioSource* source = m_source.Get()) source->SetMute(true);
}

}  // namespace Vorel::Audio
