#pragma once

#include "engine/render/Painter.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A picture held in memory, on no renderer: decoded from file bytes (a download, a resource)
/// or made in code. Any painter can draw it; each makes its own copy on its renderer the first
/// time and keeps it with the picture, so decoding needs no window and happens once.
class PixelTexture final : public Texture {
 public:
  /// `pixels` are width x height values 0xAARRGGBB, rows top to bottom, not premultiplied.
  PixelTexture(int width, int height, std::vector<uint32_t> pixels);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  uint32_t PixelAt(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  /// The copy that the painter identified by `painter` made, or nullptr.
  std::shared_ptr<Texture> CopyFor(const std::shared_ptr<const void>& painter) const;
  void KeepCopy(const std::shared_ptr<const void>& painter, std::shared_ptr<Texture> copy) const;

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
  struct Copy {
    std::weak_ptr<const void> painter;
    std::shared_ptr<Texture> texture;
  };
  mutable std::vector<Copy> copies_;  // one per painter that drew it (a window, a screenshot)
};

/// Decodes PNG or JPEG bytes. nullptr when they are not a picture; `error` then says why.
std::shared_ptr<PixelTexture> DecodePicture(std::string_view bytes, std::string* error = nullptr);

/// The file of a picture resource ("Images/DefaultAvatar", tried as given and with .png, .jpg
/// and .jpeg) under the resource root; nullopt when there is none, or when the path could name a
/// file elsewhere (absolute, or with "..").
std::optional<std::filesystem::path> FindPictureFile(std::string_view resourcePath);

/// A picture resource decoded into memory. nullptr when it is missing or not a picture; `error`
/// then says which.
std::shared_ptr<PixelTexture> LoadPicture(std::string_view resourcePath, std::string* error = nullptr);

/// The picture as PNG bytes (with its alpha); empty on failure.
std::string EncodePng(const PixelTexture& picture);

}  // namespace Engine
