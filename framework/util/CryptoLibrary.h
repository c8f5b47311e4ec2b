#pragma once

#include "engine/core/SharedLibrary.h"

#include <openssl/evp.h>

// The OpenSSL calls the game makes: an MD5 digest and Base64 in both directions.
#define CUEHALL_CRYPTO_FUNCTIONS(X) X(EVP_Digest) X(EVP_md5) X(EVP_EncodeBlock) X(EVP_DecodeBlock)

/// OpenSSL's libcrypto, opened at the first digest or Base64 text: a start that needs neither
/// (most do) does not map and relocate the whole library for them.
struct CryptoLibrary {
  CUEHALL_CRYPTO_FUNCTIONS(CUEHALL_LIBRARY_ENTRY)
};

/// The library's calls; null when it cannot be opened (logged once).
const CryptoLibrary* Crypto();
