/*
 * Turns JSON text into Base64 and back through the two block-coder functions the caller passes in.
 * EncodeBody just forwards to Base64Encode, while DecodeBody adds a JSON check after Base64Decode.
 * No state is kept between calls; a refused input gives an empty string when encoding and nullopt
 * when decoding.
 */
#include "wire/BodyEncoding.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

namespace BodyEncoding {

std::string EncodeBody(const Base64Blocks& coder, const std::string& json) { return Base64Encode(coder, json); }

std::optional<std::string> DecodeBody(const Base64Blocks& coder, const std::string& wire) {
  auto json = Base64Decode(coder, wire);
  if (!json || !nlohmann::json::accept(*json)) return std::nullopt;
  return json;
}

std::string Base64Encode(const Base64Blocks& coder, const std::string& bytes) {
  // The coder counts in int, so input stops at 1610612730 bytes, whose 2147483640 characters still
  // fit.
  if (!coder.encodeBlock || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 4 * 3 - 3)) return {};
  // Each started group of 3 bytes gives 4 characters, plus one byte for the NUL the coder appends:
  // 5 bytes need 8 + 1.
  std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
  const int length = coder.encodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(length));
}

std::optional<std::string> Base64Decode(const Base64Blocks& coder, const std::string& text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') compact.push_back(c);
  }
  if (compact.size() % 4 != 0) return std::nullopt;
  if (compact.empty()) return std::string();
  if (!coder.decodeBlock || compact.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  std::vector<unsigned char> bytes(compact.size() / 4 * 3);
  const int decoded = coder.decodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                        static_cast<int>(compact.size()));
  if (decoded < 0) return std::nullopt;
  // The decoder counts padding as output bytes: one fewer per trailing '='.
  size_t length = static_cast<size_t>(decoded);
  // "TQ==" decodes to 3 bytes, and the two checks bring that down to 1. At least 4 characters are
  // present here, so size() - 2 stays in range.
  if (compact.back() == '=') --length;
  if (compact[compact.size() - 2] == '=') --length;
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

}  // namespace BodyEncoding
