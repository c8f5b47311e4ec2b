#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace Engine {
class Image;
class Texture;
}  // namespace Engine

/// Picture loading for image controls, text encodings and digests shared by the game.
class AppUtil {
 public:
  /// A routine that downloads the picture at `url` and shows the whole of it on `sprite`.
  /// Any failure (no answer, an error status, a body that is not a picture) leaves the image as
  /// it was and logs one line naming the address and the reason. The transfer is dropped if the
  /// image is destroyed first. Start it with Engine::StartRoutine.
  /// An address without a scheme names a picture resource the game ships (the default avatar);
  /// file:// addresses are read only inside the resource folder (addresses come from the server);
  /// answers above 8 MB are refused.
  static Engine::Routine LoadSpriteToUrl(std::string url, Engine::Ref<Engine::Image> sprite);
  /// The picture resource at `path` ("Images/Balls/Ball1"), decoded once and shared while in
  /// use; nullptr (and one log line) when it is missing or not a picture.
  static std::shared_ptr<Engine::Texture> LoadSpriteByRes(const std::string& path);

  /// Decodes standard Base64 text and reads the bytes as UTF-8 text.
  /// Throws std::invalid_argument when the text is not Base64.
  static std::string Base64Decode(const std::string& b64);
  /// MD5 digest (RFC 1321) of the text's bytes as 32 lower-case hex digits.
  static std::string Md5Sum(const std::string& strToEncrypt);
};
