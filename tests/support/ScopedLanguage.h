#pragma once

#include "framework/util/Strings.h"

namespace TestSupport {

/// Texts in `language` while it lives ("zh" holds the system's own Chinese texts), then English.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(const char* language) { Vorel::Strings::SetLanguage(language); }
  ~ScopedLanguage() { Vorel::Strings::SetLanguage("en"); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};

}  // namespace TestSupport
