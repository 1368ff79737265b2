// timestamps.hpp - whole seconds of a timestamp, and the comparator of the
// timestamp-conditioned functions.
#ifndef MORVANE_TIMESTAMPS_HPP
#define MORVANE_TIMESTAMPS_HPP

#include <cstdint>

#include "morvane.h"

namespace morvane {

// The day number times 86400 plus the whole seconds of the time of day, in
// 64-bit integers; neither field is range-checked, and no record overflows.
std::int64_t TimestampToSeconds(const ISC_TIMESTAMP& timestamp) noexcept;

// Whether `left` stands in the relation named by `token` to `right`, both in
// whole seconds.  A token outside the table gives false.
bool CompareTimestamps(std::int64_t left, const char* token, std::int64_t right) noexcept;

}  // namespace morvane

#endif  // MORVANE_TIMESTAMPS_HPP
