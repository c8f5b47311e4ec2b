#pragma once

#include <stdexcept>
#include <string>

/// Text encodings and digests shared by the game.
class AppUtil {
 public:
  /// Decodes standard Base64 text and reads the bytes as UTF-8 text.
  /// Throws std::invalid_argument when the text is not Base64.
  static std::string Base64Decode(const std::string& b64);
  /// MD5 digest (RFC 1321) of the text's bytes as 32 lower-case hex digits.
  static std::string Md5Sum(const std::string& strToEncrypt);
};
