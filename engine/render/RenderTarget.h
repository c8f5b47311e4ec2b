#pragma once

#include "engine/input/SdlInput.h"
#include "engine/render/SdlPainter.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace Engine {

/// Where frames are drawn: a window, or a surface in memory for headless runs and screenshots.
/// The reference screen (1280 x 720) is scaled to fit the output and centred.
class RenderTarget {
 public:
  virtual ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  SdlPainter& Painter() { return *painter_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  /// Where the reference screen sits in the output pixels (as of the last BeginFrame).
  const Viewport& OutputViewport() const { return painter_->GetViewport(); }

  /// Starts a frame: measures the output, blanks the bars around the reference screen and resets
  /// the painter. The reference screen itself is left for the caller to cover.
  virtual void BeginFrame();
  /// Ends the frame: a window shows it; a surface keeps it.
  virtual void EndFrame() = 0;
  /// Writes the reference screen's area of the current frame as a PNG file; false (and a log
  /// line) when it cannot.
  bool SaveScreenshot(const std::string& path);
  /// The reference screen's area of the current frame as an XRGB8888 surface (free it with
  /// SDL_FreeSurface); nullptr on failure.
  SDL_Surface* ReadFrame();

 protected:
  RenderTarget() = default;
  /// Takes the renderer; called once by the subclass.
  void Attach(SDL_Renderer* renderer);
  virtual Viewport MeasureViewport() const;
  void Release();

  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
};

/// A surface in memory drawn by SDL's software renderer: no video driver needed, and the pixels
/// are the same on every run.
class OffscreenTarget final : public RenderTarget {
 public:
  /// Throws std::runtime_error when SDL cannot make the surface or its renderer.
  explicit OffscreenTarget(int width = Screen::kReferenceWidth, int height = Screen::kReferenceHeight);
  ~OffscreenTarget() override;

  void EndFrame() override;
  /// The pixels (XRGB8888), current after EndFrame or ReadFrame.
  SDL_Surface* Surface() const { return surface_; }

 private:
  SDL_Surface* surface_ = nullptr;
};

/// A resizable window showing the reference screen letter-boxed. Pointer events must be mapped
/// with InputViewport(), which matches what is drawn.
class WindowTarget final : public RenderTarget {
 public:
  /// Starts SDL's video, opens the window and its renderer (accelerated with vsync when
  /// available, else software). Throws std::runtime_error when there is no display.
  explicit WindowTarget(const std::string& title, int width = Screen::kReferenceWidth,
                        int height = Screen::kReferenceHeight);
  ~WindowTarget() override;

  SDL_Window* Window() const { return window_; }
  /// The mapping from window coordinates (those of SDL's mouse and touch events) to the
  /// reference screen: pass it to TranslateSdlEvent.
  Viewport InputViewport() const;
  void BeginFrame() override;
  void EndFrame() override;

 private:
  SDL_Window* window_ = nullptr;
};

}  // namespace Engine
