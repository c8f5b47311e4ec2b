#pragma once

#include "engine/render/LruCache.h"
#include "engine/render/PixelTexture.h"
#include "engine/render/SdlTexture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace Engine {

/// Text for one SDL renderer: fonts opened once per pixel size, and the pictures of rendered
/// strings kept in a bounded cache, since the same labels are drawn every frame.
/// One face covers Latin and Chinese (WenQuanYi Micro Hei); DejaVu Sans is the fallback.
class SdlText {
 public:
  SdlText(SDL_Renderer* renderer, std::weak_ptr<const void> owner);
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  enum class Align { Left, Center, Right };

  /// The picture of `utf8` at `pixelSize` in colour `rgb` (0xRRGGBB), wrapped at `wrapWidth`
  /// pixels when that is above 0 (lines also break at '\n'); nullptr for empty text or when no
  /// font can be opened.
  std::shared_ptr<SdlTexture> Render(const std::string& utf8, int pixelSize, bool bold, uint32_t rgb, int wrapWidth = 0,
                                     Align align = Align::Left);
  /// One line of `utf8` as pixels in memory: white, alpha = coverage; nullptr for empty text or
  /// without a font.
  std::shared_ptr<PixelTexture> RenderPixels(const std::string& utf8, int pixelSize, bool bold);
  /// Width and height in pixels of `utf8` on one line per '\n'.
  glm::ivec2 Measure(const std::string& utf8, int pixelSize, bool bold);

  /// The font files tried in order: WenQuanYi Micro Hei, then DejaVu Sans.
  static const std::vector<std::string>& FontFiles();
  /// Replaces the font files tried by text made after the call (another platform's fonts;
  /// tests). An empty list goes back to the standard one.
  static void SetFontFiles(std::vector<std::string> files);

 private:
  TTF_Font* Font(int pixelSize, bool bold);

  SDL_Renderer* renderer_;
  std::weak_ptr<const void> owner_;
  bool ttfReady_ = false;
  bool reportedNoFont_ = false;
  // Open fonts by pixel size * 2 + bold; the least used is closed when too many are open (a
  // label under a scaling animation asks for a few sizes of its own).
  LruCache<int, std::shared_ptr<TTF_Font>> fonts_{96};
  LruCache<std::string, std::shared_ptr<SdlTexture>> cache_{512};
  LruCache<std::string, std::shared_ptr<PixelTexture>> pixelCache_{64};
};

}  // namespace Engine
