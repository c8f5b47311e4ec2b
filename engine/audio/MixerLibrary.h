#pragma once

#include "engine/core/SharedLibrary.h"

#include <SDL_mixer.h>

namespace Engine {

// The SDL2_mixer calls the audio module makes (Mix_GetError is SDL's own).
#define CUEHALL_MIXER_FUNCTIONS(X)                                                                 \
  X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_QuerySpec) X(Mix_AllocateChannels) X(Mix_ChannelFinished) \
  X(Mix_SetPostMix) X(Mix_LoadWAV) X(Mix_FreeChunk) X(Mix_PlayChannel) X(Mix_HaltChannel)           \
  X(Mix_Pause) X(Mix_Resume) X(Mix_Playing) X(Mix_Volume) X(Mix_SetPanning)

/// SDL2_mixer, opened when a sound device is first wanted: a run without sound (`cuehall sim`,
/// the tests) never loads it and its codecs.
struct MixerLibrary {
  CUEHALL_MIXER_FUNCTIONS(CUEHALL_LIBRARY_ENTRY)
};

/// The library's calls; null when it cannot be opened (logged once).
const MixerLibrary* Mixer();

}  // namespace Engine
