#pragma once

#include "engine/core/SharedLibrary.h"

#include <SDL_ttf.h>

namespace Engine {

// The SDL2_ttf calls text drawing makes (TTF_GetError is SDL's own).
#define CUEHALL_FONT_FUNCTIONS(X)                                                               \
  X(TTF_Init) X(TTF_Quit) X(TTF_OpenFontIndex) X(TTF_CloseFont) X(TTF_SetFontStyle) X(TTF_FontHeight) \
  X(TTF_FontLineSkip) X(TTF_SetFontWrappedAlign) X(TTF_SizeUTF8) X(TTF_RenderUTF8_Blended)            \
  X(TTF_RenderUTF8_Blended_Wrapped)

/// SDL2_ttf with FreeType and HarfBuzz, opened when text is first drawn.
struct FontLibrary {
  CUEHALL_FONT_FUNCTIONS(CUEHALL_LIBRARY_ENTRY)
};

/// The library's calls; null when it cannot be opened (logged once).
const FontLibrary* Fonts();

}  // namespace Engine
