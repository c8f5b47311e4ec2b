#pragma once

#include "wire/BodyEncoding.h"

#include <optional>
#include <string>

/// The game's side of the body encoding (wire/BodyEncoding.h): the same calls on libcrypto,
/// opened when first used (framework/util/CryptoLibrary.h).
namespace GameBodyEncoding {

/// libcrypto's block coder; empty calls when it cannot be opened (logged once).
const BodyEncoding::Base64Blocks& Coder();

std::string EncodeBody(const std::string& json);
std::optional<std::string> DecodeBody(const std::string& wire);
std::string Base64Encode(const std::string& bytes);
std::optional<std::string> Base64Decode(const std::string& text);

}  // namespace GameBodyEncoding
