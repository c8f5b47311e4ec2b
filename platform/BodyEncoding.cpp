/*
 * Binds the shared body encoding to libcrypto's Base64 block functions. The four calls at the end
 * pass on the one coder from Coder(), which is built once and kept for the run.
 */
#include "platform/BodyEncoding.h"

#include "framework/util/CryptoLibrary.h"

namespace GameBodyEncoding {

const BodyEncoding::Base64Blocks& Coder() {
  static const BodyEncoding::Base64Blocks coder = [] {
    BodyEncoding::Base64Blocks blocks;
    // Without the library the empty coder is kept too; later calls do not try again.
    if (const CryptoLibrary* crypto = Crypto()) {
      blocks.encodeBlock = crypto->EVP_EncodeBlock;
      blocks.decodeBlock = crypto->EVP_DecodeBlock;
    }
    return blocks;
  }();
  return coder;
}

std::string EncodeBody(const std::string& json) { return BodyEncoding::EncodeBody(Coder(), json); }
std::optional<std::string> DecodeBody(const std::string& wire) { return BodyEncoding::DecodeBody(Coder(), wire); }
std::string Base64Encode(const std::string& bytes) { return BodyEncoding::Base64Encode(Coder(), bytes); }
std::optional<std::string> Base64Decode(const std::string& text) { return BodyEncoding::Base64Decode(Coder(), text); }

}  // namespace GameBodyEncoding
