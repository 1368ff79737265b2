// containment.hpp - whether one byte string occurs in another, in time
// linear in the two lengths and without allocating.
#ifndef MORVANE_CONTAINMENT_HPP
#define MORVANE_CONTAINMENT_HPP

#include <string_view>

namespace morvane {

// Whether `needle` occurs in `haystack`, both NUL-terminated and never null.
// An empty needle occurs nowhere.  Uses the C library's search where it is
// known to be linear, TwoWayContains elsewhere.
bool Contains(const char* needle, const char* haystack) noexcept;

// The same for values given by their length, which may hold NUL bytes
// (OCTETS values do): a NUL is a byte like any other.
bool Contains(std::string_view needle, std::string_view haystack) noexcept;

// The portable search: Crochemore and Perrin's two-way algorithm, at most
// about 2n byte comparisons for a haystack of n bytes and O(1) memory.
// An empty needle occurs nowhere.
bool TwoWayContains(std::string_view needle, std::string_view haystack) noexcept;

}  // namespace morvane

#endif  // MORVANE_CONTAINMENT_HPP
