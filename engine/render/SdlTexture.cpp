/*
 * Destroys its SDL texture only while the weak owner is alive, and answers ownership checks with
 * the same token.
 */
#include "engine/render/SdlTexture.h"
#include "engine/render/SdlLibrary.h"

#include <SDL.h>

namespace Engine {

SdlTexture::SdlTexture(SDL_Texture* texture, int width, int height, std::weak_ptr<const void> owner)
    : texture_(texture), width_(width), height_(height), owner_(std::move(owner)) {}

SdlTexture::~SdlTexture() {
  if (texture_ && !owner_.expired()) Sdl()->SDL_DestroyTexture(texture_);
}

bool SdlTexture::BelongsTo(const std::shared_ptr<const void>& owner) const {
  // An expired owner locks to null, which would otherwise equal a null argument.
  return texture_ && !owner_.expired() && owner_.lock() == owner;
}

}  // namespace Engine
