// strings.hpp - the comparator of the string-conditioned functions.
#ifndef MORVANE_STRINGS_HPP
#define MORVANE_STRINGS_HPP

namespace morvane {

// Whether `left` stands in the relation named by `token` to `right`, both
// NUL-terminated byte strings (never null) compared as unsigned bytes in
// lexicographic order; "$" asks whether left occurs in right.  A token
// outside the table gives false.
bool CompareStrings(const char* left, const char* token, const char* right) noexcept;

}  // namespace morvane

#endif  // MORVANE_STRINGS_HPP
