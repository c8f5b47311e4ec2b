/*
 * Turns PNG and JPEG bytes into pixel arrays in memory, and pixel arrays back into PNG bytes,
 * through SDL2 and SDL2_image. Loading a resource resolves its path to a file, reads the file
 * whole and passes the bytes to the same decoder that takes raw bytes. That decoder checks the
 * size in the header before SDL is given the data. The resulting picture has tightly packed rows
 * and belongs to no renderer; painters store their own copies in it, held under weak pointers so
 * that a picture does not keep a painter alive.
 */
#include "engine/render/PixelTexture.h"

#include "engine/core/Resources.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/SdlLibrary.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace Engine {

namespace {

// Larger pictures are refused: a hostile or broken download must not take the memory.
constexpr int kLargestSide = 8192;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

/// A write-only SDL stream that appends to a string (SDL has no growing memory stream).
SDL_RWops* StringWriter(std::string* out) {
  SDL_RWops* rw = Sdl()->SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  // Only the address is stored, so the string must outlive the stream. The callbacks below capture
  // nothing, as SDL takes plain function pointers, and reach the string through this field.
  rw->hidden.unknown.data1 = out;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    // Only "where am I" is answerable: the stream is always at its end.
    if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return size;
    // An absolute seek is accepted only to the current end: after 100 written bytes, seeking to
    // 100 succeeds and seeking to 0 fails.
    if (whence == RW_SEEK_SET && offset == size) return size;
    return Sdl()->SDL_SetError("string stream cannot seek");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of objects, not bytes: with size 4 and count 10, 40 bytes are
    // appended and 10 is returned.
    return count;
  };
  // Frees the SDL_RWops only; the string stays with its owner.
  rw->close = [](SDL_RWops* self) -> int {
    Sdl()->SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

// The caller must have checked that at + count lies within bytes, and count may be at most 4 to
// fit the result. The bytes 02 80 give 2 * 256 + 128 = 640. The cast to unsigned char keeps bytes
// above 0x7F from being sign-extended.
uint32_t BigEndian(std::string_view bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

/// The size a PNG or JPEG header announces, read before anything is decoded; none for other
/// formats or a header that ends too soon.
std::optional<std::pair<uint32_t, uint32_t>> AnnouncedSize(std::string_view bytes) {
  static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  // After the 8 signature bytes come a 4-byte chunk length and the name IHDR at 12, then width at
  // 16 and height at 20, so 24 bytes are enough.
  if (bytes.size() >= 24 && bytes.substr(0, 8) == kPng && bytes.substr(12, 4) == "IHDR") {
    return std::make_pair(BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4));
  }
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xD8) {
    return std::nullopt;
  }
  // JPEG: walk the marker segments to the first frame header (SOF0-SOF15 but DHT, JPG, DAC).
  size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
    const unsigned char marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone with no length field, so only their two bytes are skipped.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    const size_t length = BigEndian(bytes, at + 2, 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // From the 0xFF at `at`: marker 1 byte, length 2, precision 1, height at +5 and width at +7.
      // The last byte read is at +8, and height comes before width, so the pair is swapped here.
      if (at + 9 > bytes.size()) return std::nullopt;
      return std::make_pair(BigEndian(bytes, at + 7, 2), BigEndian(bytes, at + 5, 2));
    }
    // The length counts its own two bytes but not the marker's. A segment at offset 2 with length
    // 16 therefore ends at 2 + 2 + 16 = 20, and a length below 2 cannot be valid.
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

PixelTexture::PixelTexture(int width, int height, std::vector<uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  // Makes the array match the size whatever was passed in: missing pixels become 0 (fully
  // transparent), surplus ones are cut, and a negative side counts as 0. PixelAt indexes without a
  // check and relies on this for coordinates inside the picture.
  pixels_.resize(static_cast<size_t>(std::max(width_, 0)) * static_cast<size_t>(std::max(height_, 0)), 0u);
}

std::shared_ptr<Texture> PixelTexture::CopyFor(const std::shared_ptr<const void>& painter) const {
  for (const Copy& copy : copies_) {
    // An expired weak pointer locks to null, so without the first test a null painter would match
    // the entry of a painter that is gone.
    if (!copy.painter.expired() && copy.painter.lock() == painter) return copy.texture;
  }
  return nullptr;
}

void PixelTexture::KeepCopy(const std::shared_ptr<const void>& painter, std::shared_ptr<Texture> copy) const {
  // Drops the copies of painters that no longer exist along with this painter's earlier one, so
  // the list holds at most one entry per living painter.
  std::erase_if(copies_, [&](const Copy& c) { return c.painter.expired() || c.painter.lock() == painter; });
  copies_.push_back({painter, std::move(copy)});
}

std::shared_ptr<PixelTexture> DecodePicture(std::string_view bytes, std::string* error) {
  if (bytes.empty()) {
    SetError(error, "no bytes");
    return nullptr;
  }
  // SDL_RWFromConstMem takes the length as an int, so the cast further down must not overflow.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    SetError(error, "too many bytes");
    return nullptr;
  }
  // The size is checked from the header, before decoding: a small file may announce a picture
  // that would take gigabytes.
  const auto announced = AnnouncedSize(bytes);
  if (!announced) {
    SetError(error, fmt::format("not a PNG or JPEG picture ({} bytes)", bytes.size()));
    return nullptr;
  }
  if (announced->first == 0 || announced->second == 0 || announced->first > kLargestSide ||
      announced->second > kLargestSide) {
    SetError(error, fmt::format("a picture of {}x{} pixels is not accepted", announced->first, announced->second));
    return nullptr;
  }
  const ImageLibrary* images = Sdl() ? Images() : nullptr;
  if (!images) {
    SetError(error, "pictures cannot be decoded: SDL2_image is not available");
    return nullptr;
  }
  SDL_RWops* stream = Sdl()->SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream itself, also when decoding fails. The stream reads
  // straight from `bytes`, which must stay valid until this call returns.
  SDL_Surface* decoded = stream ? images->IMG_Load_RW(stream, 1) : nullptr;
  if (!decoded) {
    SetError(error, fmt::format("not a picture ({} bytes: {})", bytes.size(), Sdl()->SDL_GetError()));
    return nullptr;
  }
  // Checked again on the real surface, since what the decoder produced need not agree with the
  // header that was walked above.
  if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kLargestSide || decoded->h > kLargestSide) {
    SetError(error, fmt::format("a picture of {}x{} pixels is not accepted", decoded->w, decoded->h));
    Sdl()->SDL_FreeSurface(decoded);
    return nullptr;
  }
  // ARGB8888 makes each pixel a 32-bit value 0xAARRGGBB, the layout PixelTexture holds.
  SDL_Surface* argb = Sdl()->SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  Sdl()->SDL_FreeSurface(decoded);
  if (!argb) {
    SetError(error, fmt::format("the picture cannot be converted: {}", Sdl()->SDL_GetError()));
    return nullptr;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
  Sdl()->SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    // Copied row by row because a surface row may be padded: pitch is in bytes and can exceed w *
    // 4, while the rows in `pixels` have no gaps.
    std::memcpy(pixels.data() + static_cast<size_t>(y) * argb->w, static_cast<const char*>(argb->pixels) + y * argb->pitch,
                static_cast<size_t>(argb->w) * 4);
  }
  Sdl()->SDL_UnlockSurface(argb);
  auto picture = std::make_shared<PixelTexture>(argb->w, argb->h, std::move(pixels));
  Sdl()->SDL_FreeSurface(argb);
  return picture;
}

std::optional<std::filesystem::path> FindPictureFile(std::string_view resourcePath) {
  // Tested before joining, because std::filesystem lets an absolute right-hand path replace the
  // root altogether.
  if (!Resources::IsInsideRoot(resourcePath)) return std::nullopt;
  const std::filesystem::path base = Resources::Root() / std::filesystem::path(resourcePath);
  for (const char* extension : {"", ".png", ".jpg", ".jpeg"}) {
    std::filesystem::path candidate = base;
    // Appends to the name instead of replacing an extension, so "a.b" is tried as "a.b", then
    // "a.b.png". The first regular file wins.
    candidate += extension;
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined counts as not found instead of
    // throwing.
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::shared_ptr<PixelTexture> LoadPicture(std::string_view resourcePath, std::string* error) {
  // FindPictureFile makes the same test, but its nullopt could not be told apart from a missing
  // file in the message.
  if (!Resources::IsInsideRoot(resourcePath)) {
    SetError(error, fmt::format("picture '{}' refused: only pictures inside the resource folder are read",
                                resourcePath));
    return nullptr;
  }
  const auto file = FindPictureFile(resourcePath);
  if (!file) {
    SetError(error, fmt::format("picture '{}' not found under {}", resourcePath, Resources::Root().string()));
    return nullptr;
  }
  std::ifstream in(*file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that failed to open has its fail bit set without end-of-file and is caught here. An
  // empty file passes and is refused by DecodePicture.
  if (!in && !in.eof()) {
    SetError(error, fmt::format("picture '{}' cannot be read", file->string()));
    return nullptr;
  }
  std::string why;
  auto picture = DecodePicture(bytes, &why);
  if (!picture) SetError(error, fmt::format("picture '{}' is {}", file->string(), why));
  return picture;
}

std::string EncodePng(const PixelTexture& picture) {
  if (picture.Width() <= 0 || picture.Height() <= 0 || !Sdl()) return {};
  // The surface borrows the picture's pixels without copying, so it must be freed before the
  // picture goes. Rows are packed, hence a pitch of width * 4. The const_cast is needed only for
  // SDL's signature; saving just reads.
  SDL_Surface* surface = Sdl()->SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(picture.Pixels().data()), picture.Width(), picture.Height(), 32, picture.Width() * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return {};
  std::string out;
  const ImageLibrary* images = Images();
  SDL_RWops* writer = images ? StringWriter(&out) : nullptr;
  // The 1 closes the writer once saving ends. Bytes already written by a failed save are thrown
  // away below.
  const bool ok = writer && images->IMG_SavePNG_RW(surface, writer, 1) == 0;
  Sdl()->SDL_FreeSurface(surface);
  return ok ? out : std::string();
}

}  // namespace Engine
