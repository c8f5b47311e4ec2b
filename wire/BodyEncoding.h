#pragma once

#include <optional>
#include <string>

/// How the encoded bodies of the web API travel: the standard Base64 (RFC 4648, "+/" alphabet,
/// "=" padding, no line breaks) of the body's UTF-8 JSON text. An encoded body is plain ASCII,
/// so it is valid UTF-8 on every transport, and an answer that was not encoded (a proxy's error
/// page, a server that forgot the step) is told apart from a real one.
///
/// The Base64 itself is OpenSSL's block coder, handed in by the user: the game opens libcrypto
/// when first used (platform/GameBodyEncoding.h), the server links it.
namespace BodyEncoding {

/// OpenSSL's EVP_EncodeBlock and EVP_DecodeBlock, or calls with their contract.
struct Base64Blocks {
  int (*encodeBlock)(unsigned char* out, const unsigned char* in, int length) = nullptr;
  int (*decodeBlock)(unsigned char* out, const unsigned char* in, int length) = nullptr;
};

/// The wire text of a JSON body; empty when the coder is missing.
std::string EncodeBody(const Base64Blocks& coder, const std::string& json);
/// The JSON text of a wire body; none when it is not Base64 or not JSON.
std::optional<std::string> DecodeBody(const Base64Blocks& coder, const std::string& wire);

/// Standard Base64 of the bytes of `bytes`; empty when the coder is missing.
std::string Base64Encode(const Base64Blocks& coder, const std::string& bytes);
/// The bytes of standard Base64 text (whitespace is skipped); none when it is not Base64.
std::optional<std::string> Base64Decode(const Base64Blocks& coder, const std::string& text);

}  // namespace BodyEncoding
