/*
 * Gives the shared-library loader the candidate libcurl file names, the functions to bind and a
 * start-up step that returns false if global initialisation fails.
 */
#include "engine/net/CurlLibrary.h"

#include "engine/core/Log.h"

namespace Engine {

const CurlLibrary* Curl() {
  return SharedLibrary::Load<CurlLibrary>(
      "libcurl (web requests)", {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.4.dylib", "libcurl.dll"},
      CUEHALL_LIBRARY_BIND_ALL(CUEHALL_CURL_FUNCTIONS), [](const CurlLibrary& curl) {
        if (curl.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) return true;
        Log().error("web requests: libcurl could not be initialised");
        return false;
      });
}

}  // namespace Engine
