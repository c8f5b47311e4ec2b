/*
 * Plays clips as voices of the audio system and remembers them by number: one main voice for Play
 * and a list for one-shots, with 0 meaning no voice. Starting a sound uses Get, while the other
 * operations use Find and do nothing when there is no system.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

#include <algorithm>

namespace Engine {

AudioSource::~AudioSource() {
  if (AudioSystem* system = AudioSystem::Find()) {
    if (mainVoice_) system->StopVoice(mainVoice_);
    for (uint64_t v : oneShots_) system->StopVoice(v);
  }
}

void AudioSource::Play() {
  AudioSystem& system = AudioSystem::Get();
  // Stopped before its number is overwritten; afterwards this source could no longer reach it.
  if (mainVoice_) system.StopVoice(mainVoice_);
  mainVoice_ = system.StartVoice(*this, clip_, loop_);
}

void AudioSource::Stop() {
  AudioSystem* system = AudioSystem::Find();
  if (!system) return;
  if (mainVoice_) system->StopVoice(mainVoice_);
  for (uint64_t v : oneShots_) system->StopVoice(v);
  mainVoice_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // Affects the main voice only; one-shots play on.
  if (AudioSystem* system = AudioSystem::Find(); system && mainVoice_) system->PauseVoice(mainVoice_, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* system = AudioSystem::Find(); system && mainVoice_) system->PauseVoice(mainVoice_, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip) {
  AudioSystem& system = AudioSystem::Get();
  // Drops finished voices first, so the list does not grow with every shot fired.
  std::erase_if(oneShots_, [&](uint64_t v) { return !system.VoicePlaying(v); });
  if (const uint64_t voice = system.StartVoice(*this, std::move(clip), false)) oneShots_.push_back(voice);
}

bool AudioSource::IsPlaying() const {
  // One-shots do not count here, though Voices lists them.
  const AudioSystem* system = AudioSystem::Find();
  return system && mainVoice_ && system->VoicePlaying(mainVoice_);
}

std::vector<uint64_t> AudioSource::Voices() const {
  std::vector<uint64_t> live;
  const AudioSystem* system = AudioSystem::Find();
  if (!system) return live;
  if (mainVoice_ && system->VoicePlaying(mainVoice_)) live.push_back(mainVoice_);
  for (uint64_t v : oneShots_) {
    if (system->VoicePlaying(v)) live.push_back(v);
  }
  return live;
}

}  // namespace Engine
