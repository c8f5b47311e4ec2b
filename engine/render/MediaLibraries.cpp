/*
 * Opens SDL2, SDL2_ttf and SDL2_image at run time through SharedLibrary, each with its Linux,
 * macOS and Windows file name and a binding list built from the same macro that declares the
 * struct's entries.
 */
#include "engine/render/FontLibrary.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/SdlLibrary.h"

namespace Engine {

const SdlLibrary* Sdl() {
  return SharedLibrary::Load<SdlLibrary>("SDL2 (windows, drawing, sound)",
                                         {"libSDL2-2.0.so.0", "libSDL2-2.0.0.dylib", "SDL2.dll"},
                                         CUEHALL_LIBRARY_BIND_ALL(CUEHALL_SDL_FUNCTIONS));
}

const FontLibrary* Fonts() {
  return SharedLibrary::Load<FontLibrary>("SDL2_ttf (text)",
                                          {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf-2.0.0.dylib", "SDL2_ttf.dll"},
                                          CUEHALL_LIBRARY_BIND_ALL(CUEHALL_FONT_FUNCTIONS));
}

const ImageLibrary* Images() {
  return SharedLibrary::Load<ImageLibrary>(
      "SDL2_image (pictures)", {"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.0.dylib", "SDL2_image.dll"},
      CUEHALL_LIBRARY_BIND_ALL(CUEHALL_IMAGE_FUNCTIONS), [](const ImageLibrary& images) {
        // The hook returns true whatever IMG_Init reports, so a codec that fails to start is not
        // treated as a failure here.
        images.IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
      });
}

}  // namespace Engine
