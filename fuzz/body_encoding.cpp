// The encoded bodies of the web API (wire/BodyEncoding): what the game and the server read from
// each other. The input is a wire body. A body that reads as JSON is exactly its decoded bytes;
// decoded bytes encode to Base64 that decodes back to them; and any text the game encodes
// decodes back unchanged.
#include "fuzz/support/FuzzSupport.h"
#include "wire/BodyEncoding.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace {
const BodyEncoding::Base64Blocks kCoder{&EVP_EncodeBlock, &EVP_DecodeBlock};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string wire = Fuzz::Text(data, size);
  const auto bytes = BodyEncoding::Base64Decode(kCoder, wire);
  const auto json = BodyEncoding::DecodeBody(kCoder, wire);
  if (json && (!bytes || *bytes != *json)) std::abort();
  if (bytes) {
    const auto back = BodyEncoding::Base64Decode(kCoder, BodyEncoding::Base64Encode(kCoder, *bytes));
    if (!back || *back != *bytes) std::abort();
  }
  const auto round = BodyEncoding::Base64Decode(kCoder, BodyEncoding::EncodeBody(kCoder, wire));
  if (!round || *round != wire) std::abort();
  return 0;
}
