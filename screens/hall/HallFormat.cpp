#include "screens/hall/HallFormat.h"

#include <fmt/format.h>

namespace HallFormat {

namespace {

/// The digits of `magnitude`, padded with zeros to `minDigits`, grouped by three.
std::string Grouped(uint64_t magnitude, int minDigits) {
  const std::string digits = fmt::format("{:0{}}", magnitude, minDigits);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string Signed(int64_t value, int minDigits) {
  // The magnitude of the most negative value does not fit a signed number.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return (value < 0 ? "-" : "") + Grouped(magnitude, minDigits);
}

}  // namespace

std::string RoomNumber(int64_t id) { return Signed(id, 6); }

std::string Count(int64_t count) { return count == 0 ? std::string() : Signed(count, 1); }

}  // namespace HallFormat
