#pragma once

#include "engine/render/Painter.h"

#include <memory>

struct SDL_Texture;

namespace Engine {

/// A texture of one SDL renderer. Safe to hold after its painter is gone: it then frees nothing
/// (the renderer took its textures with it) and the painter that made it draws nothing with it.
class SdlTexture final : public Texture {
 public:
  /// Takes ownership of `texture`; `owner` is alive while the renderer is.
  SdlTexture(SDL_Texture* texture, int width, int height, std::weak_ptr<const void> owner);
  ~SdlTexture() override;
  SdlTexture(const SdlTexture&) = delete;
  SdlTexture& operator=(const SdlTexture&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  SDL_Texture* Handle() const { return texture_; }
  bool BelongsTo(const std::shared_ptr<const void>& owner) const;

 private:
  SDL_Texture* texture_;
  int width_;
  int height_;
  std::weak_ptr<const void> owner_;
};

}  // namespace Engine
