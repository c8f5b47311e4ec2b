/*
 * Owns the SDL renderer and painter that frames are drawn with, over either a surface in memory or
 * a window. A subclass constructor makes its output and a renderer for it, then calls Attach,
 * which creates the painter; nothing may be drawn before that. A frame runs from BeginFrame
 * through drawing to EndFrame, and ReadFrame copies the screen area out for screenshots. Teardown
 * goes the other way: painter, renderer, then the surface or window below them.
 */
#include "engine/render/RenderTarget.h"

#include "engine/core/Log.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/SdlLibrary.h"

#include <SDL.h>

#include <stdexcept>

namespace Engine {

RenderTarget::~RenderTarget() {
  // Does nothing when the subclass destructor has already released. It also runs when a subclass
  // constructor throws before Attach; the renderer is then null and SDL is not called.
  Release();
}

void RenderTarget::Attach(SDL_Renderer* renderer) {
  renderer_ = renderer;
  painter_ = std::make_unique<SdlPainter>(renderer_);
}

void RenderTarget::Release() {
  // The painter first: its textures belong to the renderer.
  painter_.reset();
  if (renderer_) Sdl()->SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
}

Viewport RenderTarget::MeasureViewport() const {
  // The reference size stands in if SDL cannot tell the output size.
  int w = Screen::kReferenceWidth;
  int h = Screen::kReferenceHeight;
  Sdl()->SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Viewport::Fit(w, h);
}

void RenderTarget::BeginFrame() {
  painter_->BeginFrame(MeasureViewport());
}

SDL_Surface* RenderTarget::ReadFrame() {
  // SDL may queue drawing commands; flushing carries them out, so the pixels are up to date.
  Sdl()->SDL_RenderFlush(renderer_);
  const SDL_Rect rect = painter_->ScreenRect();
  if (rect.w <= 0 || rect.h <= 0) return nullptr;
  SDL_Surface* surface = Sdl()->SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 32, SDL_PIXELFORMAT_XRGB8888);
  if (!surface) return nullptr;
  // SDL converts from the renderer's own format to XRGB8888 here. The surface's pitch is passed
  // because its rows may be padded.
  if (Sdl()->SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_XRGB8888, surface->pixels, surface->pitch) != 0) {
    Log().warn("screenshot: cannot read the frame: {}", Sdl()->SDL_GetError());
    Sdl()->SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

bool RenderTarget::SaveScreenshot(const std::string& path) {
  SDL_Surface* frame = ReadFrame();
  if (!frame) {
    Log().warn("screenshot '{}' not written: no frame", path);
    return false;
  }
  const ImageLibrary* images = Images();
  // A missing SDL_image counts as a failed save, and the log line below then names it instead of
  // quoting an SDL error.
  const bool ok = images && images->IMG_SavePNG(frame, path.c_str()) == 0;
  if (!ok) Log().warn("screenshot '{}' not written: {}", path, images ? Sdl()->SDL_GetError() : "SDL2_image is not available");
  Sdl()->SDL_FreeSurface(frame);
  return ok;
}

// ----- Offscreen -----

namespace {
void RequireSdl() {
  if (!Sdl()) throw std::runtime_error("cannot draw: SDL2 cannot be opened (the log says why)");
}
}  // namespace

OffscreenTarget::OffscreenTarget(int width, int height) {
  RequireSdl();
  // XRGB: blended pixels on an alpha target would carry alpha 253, not 255.
  surface_ = Sdl()->SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
  if (!surface_) throw std::runtime_error(std::string("cannot make an offscreen surface: ") + Sdl()->SDL_GetError());
  SDL_Renderer* renderer = Sdl()->SDL_CreateSoftwareRenderer(surface_);
  // The destructor does not run for a constructor that throws, so the surface has to be freed
  // here.
  if (!renderer) {
    Sdl()->SDL_FreeSurface(surface_);
    surface_ = nullptr;
    throw std::runtime_error(std::string("cannot make a software renderer: ") + Sdl()->SDL_GetError());
  }
  Attach(renderer);
  // Must follow Attach, which creates painter_.
  painter_->SetDirectSurface(surface_);
}

OffscreenTarget::~OffscreenTarget() {
  // The software renderer draws into surface_, so it has to go before the surface. The base
  // destructor would run too late for that.
  Release();
  if (surface_) Sdl()->SDL_FreeSurface(surface_);
}

void OffscreenTarget::EndFrame() {
  // Nothing is shown; flushing only makes sure that queued drawing has reached surface_.
  Sdl()->SDL_RenderFlush(renderer_);
}

// ----- Window -----

WindowTarget::WindowTarget(const std::string& title, int width, int height) {
  RequireSdl();
  // SDL counts these calls, so each success needs one SDL_QuitSubSystem: in the failure branches
  // below or in the destructor.
  if (Sdl()->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("cannot start the video system: ") + Sdl()->SDL_GetError());
  }
  window_ = Sdl()->SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    // Copied before the cleanup, since later SDL calls may overwrite the message.
    const std::string error = Sdl()->SDL_GetError();
    Sdl()->SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open a window: " + error);
  }
  Sdl()->SDL_SetWindowMinimumSize(window_, 320, 180);
  SDL_Renderer* renderer = Sdl()->SDL_CreateRenderer(
      window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  // Falls back to drawing in software when no driver offers acceleration, vsync and target
  // textures together.
  if (!renderer) renderer = Sdl()->SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    const std::string error = Sdl()->SDL_GetError();
    Sdl()->SDL_DestroyWindow(window_);
    Sdl()->SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot make a renderer for the window: " + error);
  }
  SDL_RendererInfo info;
  // `info` is filled in only on success, so both uses below depend on this flag.
  const bool known = Sdl()->SDL_GetRendererInfo(renderer, &info) == 0;
  if (known) Log().info("window renderer: {}", info.name);
  Attach(renderer);
  // Kept pictures in the renderer's own format: another one may be emulated at a cost.
  if (known && info.num_texture_formats > 0) painter_->SetPictureFormat(info.texture_formats[0]);
}

WindowTarget::~WindowTarget() {
  Release();
  if (window_) Sdl()->SDL_DestroyWindow(window_);
  Sdl()->SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Viewport WindowTarget::InputViewport() const {
  int w = Screen::kReferenceWidth;
  int h = Screen::kReferenceHeight;
  // Window coordinates, not output pixels: on a high-DPI display a 1280 x 720 window may have a
  // 2560 x 1440 output, so this viewport can differ from the one frames are drawn with.
  Sdl()->SDL_GetWindowSize(window_, &w, &h);
  return Viewport::Fit(w, h);
}

void WindowTarget::BeginFrame() {
  // The bars around the letter-boxed screen, blanked before the painter clips to the screen.
  Sdl()->SDL_RenderSetClipRect(renderer_, nullptr);
  // The clear fills the whole output with the current draw colour, so black is set first. It is
  // repeated each frame because the back buffer's contents are undefined after presenting.
  Sdl()->SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  Sdl()->SDL_RenderClear(renderer_);
  RenderTarget::BeginFrame();
}

void WindowTarget::EndFrame() {
  // After this the back buffer no longer reliably holds the frame, so ReadFrame has to come before
  // it.
  Sdl()->SDL_RenderPresent(renderer_);
}

}  // namespace Engine
