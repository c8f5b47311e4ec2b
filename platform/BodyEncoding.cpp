/*
 * Turns JSON text into Base64 for the wire and back, using the block functions of the crypto
 * library found at run time. Decoding reports unusable input as nullopt, while encoding without
 * the library gives an empty string.
 */
#include "platform/BodyEncoding.h"

#include "framework/util/CryptoLibrary.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace BodyEncoding {

std::string EncodeBody(const std::string& json) { return Base64Encode(json); }

std::optional<std::string> DecodeBody(const std::string& wire) {
  auto json = Base64Decode(wire);
  // Valid Base64 is not enough: accept checks the JSON without throwing, so an empty wire, which
  // decodes to an empty string, still gives nullopt.
  if (!json || !nlohmann::json::accept(*json)) return std::nullopt;
  return json;
}

std::string Base64Encode(const std::string& bytes) {
  const CryptoLibrary* crypto = Crypto();
  if (!crypto) return {};  // logged when the library was looked for
  // Three bytes become four characters, plus one for the NUL that EVP_EncodeBlock appends: 5 bytes
  // need 4 * 2 + 1 = 9, and the returned length is 8.
  std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
  const int length = crypto->EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(length));
}

std::optional<std::string> Base64Decode(const std::string& text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') compact.push_back(c);
  }
  if (compact.size() % 4 != 0) return std::nullopt;
  // This return also keeps back() and size() - 2 below in range.
  if (compact.empty()) return std::string();
  const CryptoLibrary* crypto = Crypto();
  if (!crypto) return std::nullopt;
  std::vector<unsigned char> bytes(compact.size() / 4 * 3);
  const int decoded = crypto->EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                      static_cast<int>(compact.size()));
  if (decoded < 0) return std::nullopt;
  // The decoder counts padding as output bytes: one fewer per trailing '='.
  size_t length = static_cast<size_t>(decoded);
  // "QQ==" decodes to 3 bytes, and its two '=' bring the length to 1.
  if (compact.back() == '=') --length;
  if (compact[compact.size() - 2] == '=') --length;
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

}  // namespace BodyEncoding
