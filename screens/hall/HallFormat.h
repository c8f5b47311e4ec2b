#pragma once

#include <cstdint>
#include <string>

/// The number formats of the hall.
namespace HallFormat {

/// A room number as "000,000": at least six digits, with thousands separators (5 -> "000,005",
/// 1234567 -> "1,234,567").
std::string RoomNumber(int64_t id);
/// A count as "{0:###,###}": thousands separators, no leading zeros, and an empty text for 0.
std::string Count(int64_t count);

}  // namespace HallFormat
