#pragma once

#include <optional>
#include <string>

/// How the bodies of the web API travel, in both directions: the standard Base64 (RFC 4648,
/// "+/" alphabet, "=" padding, no line breaks) of the body's UTF-8 JSON text. An encoded body
/// is plain ASCII, so it is valid UTF-8 on every transport, and an answer that was not encoded
/// (a proxy's error page, a server that forgot the step) is told apart from a real one.
///
/// Depends on nothing of the engine, so that a server can share it.
namespace BodyEncoding {

/// The wire text of a JSON body.
std::string EncodeBody(const std::string& json);
/// The JSON text of a wire body; none when it is not Base64 or not JSON.
std::optional<std::string> DecodeBody(const std::string& wire);

/// Standard Base64 of the bytes of `bytes`.
std::string Base64Encode(const std::string& bytes);
/// The bytes of standard Base64 text (whitespace is skipped); none when it is not Base64.
std::optional<std::string> Base64Decode(const std::string& text);

}  // namespace BodyEncoding
