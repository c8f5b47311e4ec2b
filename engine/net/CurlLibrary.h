#pragma once

#include "engine/core/SharedLibrary.h"

#include <curl/curl.h>

namespace Engine {

// The libcurl calls the web client makes.
#define CUEHALL_CURL_FUNCTIONS(X)                                                                        \
  X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_getinfo)       \
  X(curl_easy_strerror) X(curl_strequal) X(curl_slist_append) X(curl_slist_free_all) X(curl_mime_init)      \
  X(curl_mime_free) X(curl_mime_addpart) X(curl_mime_name) X(curl_mime_data) X(curl_mime_filename)          \
  X(curl_mime_type) X(curl_multi_init) X(curl_multi_cleanup) X(curl_multi_setopt) X(curl_multi_add_handle)  \
  X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read) X(curl_multi_strerror)   \
  X(curl_multi_poll)

/// libcurl with its TLS and protocol libraries, opened when the first web client is made: the
/// offline game and `cuehall sim` never send a request.
struct CurlLibrary {
  CUEHALL_CURL_FUNCTIONS(CUEHALL_LIBRARY_ENTRY)
};

/// The library's calls, globally initialised; null when it cannot be opened or started (logged once).
const CurlLibrary* Curl();

}  // namespace Engine
