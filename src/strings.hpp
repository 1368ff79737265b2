// strings.hpp - the comparator of the string-conditioned functions.
#ifndef MORVANE_STRINGS_HPP
#define MORVANE_STRINGS_HPP

#include <string_view>

namespace morvane {

// Whether `left` stands in the relation named by `token` to `right`, both
// NUL-terminated byte strings (never null) compared as unsigned bytes in
// lexicographic order; "$" asks whether left occurs in right.  A token
// outside the table gives false.
bool CompareStrings(const char* left, const char* token, const char* right) noexcept;

// The same comparison on values given by their length, read in place, for
// callers whose values are not NUL-terminated.  No view holds a NUL: the
// caller ends each value at its first NUL, as the C strings above end.
bool CompareStrings(std::string_view left, std::string_view token, std::string_view right) noexcept;

}  // namespace morvane

#endif  // MORVANE_STRINGS_HPP
