#include "engine/render/FontLibrary.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/SdlLibrary.h"

namespace Engine {

const SdlLibrary* Sdl() {
  static const std::optional<SdlLibrary> library = SharedLibrary::OpenTable<SdlLibrary>(
      "SDL2 (windows, drawing, sound)", {"libSDL2-2.0.so.0", "libSDL2-2.0.0.dylib", "SDL2.dll"},
      [](const SharedLibrary& lib, SdlLibrary& t) { return CUEHALL_SDL_FUNCTIONS(CUEHALL_LIBRARY_BIND) true; });
  return library ? &*library : nullptr;
}

const FontLibrary* Fonts() {
  static const std::optional<FontLibrary> library = SharedLibrary::OpenTable<FontLibrary>(
      "SDL2_ttf (text)", {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf-2.0.0.dylib", "SDL2_ttf.dll"},
      [](const SharedLibrary& lib, FontLibrary& t) { return CUEHALL_FONT_FUNCTIONS(CUEHALL_LIBRARY_BIND) true; });
  return library ? &*library : nullptr;
}

const ImageLibrary* Images() {
  static const std::optional<ImageLibrary> library = [] {
    auto opened = SharedLibrary::OpenTable<ImageLibrary>(
        "SDL2_image (pictures)", {"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.0.dylib", "SDL2_image.dll"},
        [](const SharedLibrary& lib, ImageLibrary& t) { return CUEHALL_IMAGE_FUNCTIONS(CUEHALL_LIBRARY_BIND) true; });
    if (opened) opened->IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return opened;
  }();
  return library ? &*library : nullptr;
}

}  // namespace Engine
