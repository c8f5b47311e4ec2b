#pragma once

#include "engine/core/SharedLibrary.h"

#include <SDL_image.h>

namespace Engine {

// The SDL2_image calls pictures and screenshots make (IMG_GetError is SDL's own).
#define CUEHALL_IMAGE_FUNCTIONS(X) X(IMG_Init) X(IMG_Load_RW) X(IMG_SavePNG) X(IMG_SavePNG_RW)

/// SDL2_image with its codecs, opened when a picture is first decoded or written.
struct ImageLibrary {
  CUEHALL_IMAGE_FUNCTIONS(CUEHALL_LIBRARY_ENTRY)
};

/// The library's calls, initialised for PNG and JPEG; null when it cannot be opened (logged once).
const ImageLibrary* Images();

}  // namespace Engine
