#include "engine/audio/MixerLibrary.h"

namespace Engine {

const MixerLibrary* Mixer() {
  static const std::optional<MixerLibrary> library = SharedLibrary::OpenTable<MixerLibrary>(
      "SDL2_mixer (sound)", {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"},
      [](const SharedLibrary& lib, MixerLibrary& t) { return CUEHALL_MIXER_FUNCTIONS(CUEHALL_LIBRARY_BIND) true; });
  return library ? &*library : nullptr;
}

}  // namespace Engine
