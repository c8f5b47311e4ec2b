/*
 * Turns UTF-8 strings into SDL textures or plain ARGB pixels with SDL_ttf, and measures them.
 * Drawing and measuring both get their font from one lookup that opens a size and weight on first
 * use and keeps it. Finished pictures are cached under a key of the arguments that shape them, and
 * a failed rendering is cached as null so that it is not repeated for each request. The list of
 * font files is shared by the whole process, while fonts and pictures belong to one object.
 */
#include "engine/render/SdlText.h"

#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextWrap.h"
#include "engine/render/SdlLibrary.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>

namespace Engine {

namespace {
std::vector<std::string>& ChosenFontFiles() {
  static std::vector<std::string> files;
  return files;
}
}  // namespace

const std::vector<std::string>& SdlText::FontFiles() {
  static const std::vector<std::string> standard = {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  // An empty chosen list means the standard files, so setting an empty list restores them.
  return ChosenFontFiles().empty() ? standard : ChosenFontFiles();
}

// Fonts already open and pictures already cached are not touched, so a new list affects only sizes
// and weights opened afterwards.
void SdlText::SetFontFiles(std::vector<std::string> files) { ChosenFontFiles() = std::move(files); }

SdlText::SdlText(SDL_Renderer* renderer, std::weak_ptr<const void> owner)
    : renderer_(renderer), owner_(std::move(owner)) {
  // Counted: every Init has its Quit. Without the library, texts are not drawn (logged once).
  ttfReady_ = Fonts() && Fonts()->TTF_Init() == 0;
  if (Fonts() && !ttfReady_) Log().error("text: cannot start SDL_ttf: {}", Sdl()->SDL_GetError());
}

SdlText::~SdlText() {
  // The fonts must be closed before TTF_Quit, because their deleters still call into SDL_ttf.
  cache_.Clear();
  pixelCache_.Clear();
  fonts_.Clear();
  if (ttfReady_) Fonts()->TTF_Quit();
}

// The returned pointer is borrowed from fonts_ and is good only while the entry stays there, so
// callers use it at once and do not store it.
TTF_Font* SdlText::Font(int pixelSize, bool bold) {
  if (!ttfReady_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  // Weight takes the lowest bit, so keys cannot collide: size 24 gives 48 regular and 49 bold.
  const int key = pixelSize * 2 + (bold ? 1 : 0);
  // A stored null also counts as found, so a size that failed to open is not tried again while its
  // entry lasts.
  if (auto* open = fonts_.Find(key)) return open->get();
  TTF_Font* font = nullptr;
  // The first file that opens wins; later files are not consulted for characters it lacks.
  for (const std::string& file : FontFiles()) {
    font = Fonts()->TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
    if (font) break;
  }
  if (!font && !reportedNoFont_) {
    reportedNoFont_ = true;
    Log().error("text: no font could be opened (tried {}); texts are not drawn", fmt::join(FontFiles(), ", "));
  }
  if (font && bold) Fonts()->TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  // Pictures already made keep nothing of their font, so closing one leaves the cache as it is.
  std::shared_ptr<TTF_Font> owned;
  // Without the check, the deleter would be registered for a null font too.
  if (font) owned.reset(font, [](TTF_Font* f) { Fonts()->TTF_CloseFont(f); });
  fonts_.Put(key, owned);
  return font;
}

std::shared_ptr<SdlTexture> SdlText::Render(const std::string& utf8, int pixelSize, bool bold, uint32_t rgb,
                                            int wrapWidth, Align align) {
  if (utf8.empty()) return nullptr;
  // The text comes last because it may itself contain '|'; the fields before it are numbers, so
  // two requests cannot share a key.
  const std::string key =
      fmt::format("{}|{}|{:06x}|{}|{}|{}", pixelSize, bold ? 1 : 0, rgb, wrapWidth, static_cast<int>(align), utf8);
  if (auto* cached = cache_.Find(key)) return *cached;
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  const SDL_Color color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
  SDL_Surface* surface = nullptr;
  if (wrapWidth > 0 || utf8.find('\n') != std::string::npos) {
    // Alignment is state kept in the shared font, so it is set before each wrapped rendering;
    // otherwise the previous text's alignment would carry over.
    Fonts()->TTF_SetFontWrappedAlign(font, align == Align::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_LEFT);
    // SDL_ttf breaks only at spaces; our own breaking also knows Chinese, so it only draws lines.
    const std::string lines = wrapWidth > 0 ? WrapText(utf8, wrapWidth, [font](std::string_view part) {
      int w = 0;
      int h = 0;
      const std::string text(part);
      return Fonts()->TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : 0;
    })
                                            : utf8;
    // Wrap length 0 makes SDL_ttf break only at the newlines already in the string.
    surface = Fonts()->TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), color, 0);
  } else {
    surface = Fonts()->TTF_RenderUTF8_Blended(font, utf8.c_str(), color);
  }
  if (!surface) {
    Log().warn("text: cannot render '{}': {}", utf8, Sdl()->SDL_GetError());
    cache_.Put(key, nullptr);
    return nullptr;
  }
  SDL_Texture* texture = Sdl()->SDL_CreateTextureFromSurface(renderer_, surface);
  std::shared_ptr<SdlTexture> result;
  if (texture) {
    Sdl()->SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Labels under a scaling animation are drawn a little smaller than made.
    Sdl()->SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    result = std::make_shared<SdlTexture>(texture, surface->w, surface->h, owner_);
  } else {
    Log().warn("text: cannot make a texture for '{}': {}", utf8, Sdl()->SDL_GetError());
  }
  Sdl()->SDL_FreeSurface(surface);
  cache_.Put(key, result);
  return result;
}

// Draws in white, with the glyph coverage in alpha, so the key needs no colour. Newlines do not
// start new lines here.
std::shared_ptr<PixelTexture> SdlText::RenderPixels(const std::string& utf8, int pixelSize, bool bold) {
  if (utf8.empty()) return nullptr;
  const std::string key = fmt::format("{}|{}|{}", pixelSize, bold ? 1 : 0, utf8);
  if (auto* cached = pixelCache_.Find(key)) return *cached;
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  std::shared_ptr<PixelTexture> result;
  if (SDL_Surface* rendered = Fonts()->TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255})) {
    if (SDL_Surface* argb = Sdl()->SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0)) {
      std::vector<uint32_t> pixels(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
      for (int y = 0; y < argb->h; ++y) {
        // Rows are copied one at a time because pitch is in bytes and may include padding after
        // the last pixel.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        std::copy(row, row + argb->w, pixels.begin() + static_cast<ptrdiff_t>(y) * argb->w);
      }
      result = std::make_shared<PixelTexture>(argb->w, argb->h, std::move(pixels));
      Sdl()->SDL_FreeSurface(argb);
    }
    Sdl()->SDL_FreeSurface(rendered);
  }
  if (!result) Log().warn("text: cannot render '{}': {}", utf8, Sdl()->SDL_GetError());
  pixelCache_.Put(key, result);
  return result;
}

glm::ivec2 SdlText::Measure(const std::string& utf8, int pixelSize, bool bold) {
  TTF_Font* font = Font(pixelSize, bold);
  if (!font || utf8.empty()) return {0, 0};
  int width = 0;
  int lines = 0;
  size_t start = 0;
  // With `<=`, a trailing newline counts as one more empty line: "a\n" gives two lines.
  while (start <= utf8.size()) {
    const size_t end = std::min(utf8.find('\n', start), utf8.size());
    const std::string line = utf8.substr(start, end - start);
    int w = 0;
    int h = 0;
    if (!line.empty() && Fonts()->TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) width = std::max(width, w);
    ++lines;
    start = end + 1;
  }
  // The last line adds its full height and the others the line skip: height 28, skip 30 and three
  // lines give 88.
  const int height = lines <= 1 ? Fonts()->TTF_FontHeight(font) : Fonts()->TTF_FontHeight(font) + (lines - 1) * Fonts()->TTF_FontLineSkip(font);
  return {width, height};
}

}  // namespace Engine
