/*
 * Supplies the table of SDL_mixer calls, bound at run time from a shared library named for Linux,
 * macOS or Windows.
 */
#include "engine/audio/MixerLibrary.h"

namespace Engine {

const MixerLibrary* Mixer() {
  return SharedLibrary::Load<MixerLibrary>("SDL2_mixer (sound)",
                                           {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"},
                                           CUEHALL_LIBRARY_BIND_ALL(CUEHALL_MIXER_FUNCTIONS));
}

}  // namespace Engine
