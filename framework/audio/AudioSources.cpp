#include "framework/audio/AudioSources.h"

#include "engine/audio/AudioSource.h"
#include "framework/audio/AudioErrors.h"
#include "framework/audio/SoundEffectPlayer.h"

namespace Vorel::Audio {

namespace {
constexpr const char* kNotImplemented = "没有实现Pause,不可此处理";
}

void AbsSource::Pause() { throw NotImplementedException(kNotImplemented); }
void AbsSource::Replay() { throw NotImplementedException(kNotImplemented); }

void BGMSource::Pause() {
  if (auto* source = Source.Get()) source->Pause();
}

void BGMSource::Replay() {
  if (auto* source = Source.Get()) source->UnPause();
}

void BGMSource::Stop() {
  if (auto* source = Source.Get()) source->Stop();
  Destroyed = true;
}

void SoundEffectSource::Stop() {
  // A handle kept past its sound's end must not stop whatever the player plays next.
  SoundEffectPlayer* live = player.Get();
  if (live && live->CurrentSource().get() == this) live->Stop();
}

}  // namespace Vorel::Audio
