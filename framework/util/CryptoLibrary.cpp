/*
 * Opens libcrypto 3 on demand, trying its Linux, macOS and Windows file names.
 */
#include "framework/util/CryptoLibrary.h"

const CryptoLibrary* Crypto() {
  return Engine::SharedLibrary::Load<CryptoLibrary>(
      "libcrypto (digests, Base64)", {"libcrypto.so.3", "libcrypto.3.dylib", "libcrypto-3-x64.dll"},
      CUEHALL_LIBRARY_BIND_ALL(CUEHALL_CRYPTO_FUNCTIONS));
}
