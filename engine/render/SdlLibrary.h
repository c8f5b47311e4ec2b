#pragma once

#include "engine/core/SharedLibrary.h"

#include <SDL.h>

namespace Engine {

// The SDL2 calls the engine and the frame loop make.
#define CUEHALL_SDL_FUNCTIONS(X)                                                                        \
  X(SDL_GetError) X(SDL_SetError) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_ThreadID)                  \
  X(SDL_GetCurrentVideoDriver) X(SDL_GetCurrentAudioDriver) X(SDL_PollEvent)                                 \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetWindowSize) X(SDL_SetWindowMinimumSize)                  \
  X(SDL_CreateRenderer) X(SDL_CreateSoftwareRenderer) X(SDL_DestroyRenderer) X(SDL_GetRendererInfo)          \
  X(SDL_GetRendererOutputSize) X(SDL_RenderTargetSupported) X(SDL_SetRenderTarget) X(SDL_RenderSetClipRect)  \
  X(SDL_SetRenderDrawColor) X(SDL_SetRenderDrawBlendMode) X(SDL_RenderClear) X(SDL_RenderPresent)            \
  X(SDL_RenderFlush) X(SDL_RenderReadPixels) X(SDL_RenderFillRect) X(SDL_RenderFillRects)                    \
  X(SDL_RenderDrawPoints) X(SDL_RenderDrawLinesF) X(SDL_RenderGeometry) X(SDL_RenderCopy) X(SDL_RenderCopyExF) \
  X(SDL_CreateTexture) X(SDL_CreateTextureFromSurface) X(SDL_DestroyTexture) X(SDL_UpdateTexture)            \
  X(SDL_SetTextureBlendMode) X(SDL_SetTextureAlphaMod) X(SDL_SetTextureColorMod) X(SDL_SetTextureScaleMode)  \
  X(SDL_CreateRGBSurfaceWithFormat) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_FreeSurface)                 \
  X(SDL_ConvertSurfaceFormat) X(SDL_LockSurface) X(SDL_UnlockSurface) X(SDL_IntersectRect)                   \
  X(SDL_RWFromConstMem) X(SDL_AllocRW) X(SDL_FreeRW)

/// SDL2, opened when a window, an offscreen picture or a sound device is first made: it brings
/// the X11, Wayland, PulseAudio and ALSA client libraries with it, which a run that draws nothing
/// and plays nothing (`cuehall sim`, most tests) has no use for.
struct SdlLibrary {
  CUEHALL_SDL_FUNCTIONS(CUEHALL_LIBRARY_ENTRY)
};

/// The library's calls; null when it cannot be opened (logged once). Code that holds an SDL
/// object (a renderer, a surface, an open device) may take it as present.
const SdlLibrary* Sdl();

}  // namespace Engine
