#include "engine/net/CurlLibrary.h"

#include "engine/core/Log.h"

namespace Engine {

const CurlLibrary* Curl() {
  static const std::optional<CurlLibrary> library = []() -> std::optional<CurlLibrary> {
    auto opened = SharedLibrary::OpenTable<CurlLibrary>(
        "libcurl (web requests)", {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.4.dylib", "libcurl.dll"},
        [](const SharedLibrary& lib, CurlLibrary& t) { return CUEHALL_CURL_FUNCTIONS(CUEHALL_LIBRARY_BIND) true; });
    if (opened && opened->curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      Log().error("web requests: libcurl could not be initialised");
      return std::nullopt;
    }
    return opened;
  }();
  return library ? &*library : nullptr;
}

}  // namespace Engine
