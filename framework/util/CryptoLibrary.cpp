#include "framework/util/CryptoLibrary.h"

const CryptoLibrary* Crypto() {
  static const std::optional<CryptoLibrary> library = Engine::SharedLibrary::OpenTable<CryptoLibrary>(
      "libcrypto (digests, Base64)", {"libcrypto.so.3", "libcrypto.3.dylib", "libcrypto-3-x64.dll"},
      [](const Engine::SharedLibrary& lib, CryptoLibrary& t) { return CUEHALL_CRYPTO_FUNCTIONS(CUEHALL_LIBRARY_BIND) true; });
  return library ? &*library : nullptr;
}
