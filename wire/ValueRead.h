#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <strings.h>

/// The readings that the configuration tables, the stored records and the prop arguments
/// share, so that all three accept the same whole numbers and names.
namespace ValueRead {

/// `value` (any nlohmann JSON type) as a 32-bit integer: an integer, or a number without
/// fraction, within range; nullopt for anything else.
template <class Json>
std::optional<int32_t> WholeInt32(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.template get<double>();
  if (number == std::trunc(number) && number >= std::numeric_limits<int32_t>::min() &&
      number <= std::numeric_limits<int32_t>::max()) {
    return static_cast<int32_t>(number);
  }
  return std::nullopt;
}

/// `text` as a 32-bit decimal integer when the whole text is one; nullopt otherwise.
inline std::optional<int32_t> ParseInt32(std::string_view text) {
  int32_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

/// True when the two names are the same regardless of letter case.
inline bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace ValueRead
