#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace Engine::Utf8 {

/// Byte length of the UTF-8 sequence starting with `lead` (1 for stray bytes).
inline size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

/// Byte length of the character starting at `at`, never past the end of `text`.
inline size_t CharLength(std::string_view text, size_t at) {
  return std::min(SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
}

}  // namespace Engine::Utf8
