// numbers.hpp - the comparator of the numeric-conditioned functions.
#ifndef MORVANE_NUMBERS_HPP
#define MORVANE_NUMBERS_HPP

namespace morvane {

// Whether `left` stands in the relation named by `token` to `right` under
// IEEE 754: +0 equals -0, infinities are ordered, and with a NaN on either
// side only "<>" holds.  Works on the bits alone, so it raises no
// floating-point flag and depends on no floating-point setting.  A token
// outside the table gives false.
bool CompareNumbers(double left, const char* token, double right) noexcept;

}  // namespace morvane

#endif  // MORVANE_NUMBERS_HPP
