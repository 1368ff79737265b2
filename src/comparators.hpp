// comparators.hpp - how two values of each kind compare under an operator
// that the caller has already matched from its token
// (operators.hpp): strings as unsigned bytes, doubles as IEEE 754 values on
// their bits, timestamps to the whole second.  Shared by both modules,
// inline so that each entry point compiles to one piece of straight code;
// nothing here allocates, and nothing touches the floating-point unit.
#ifndef MORVANE_COMPARATORS_HPP
#define MORVANE_COMPARATORS_HPP

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "containment.hpp"
#include "ieee_double.hpp"
#include "operators.hpp"

namespace morvane {

// Strings given as NUL-terminated bytes (never null): lexicographic order of
// unsigned bytes, a shorter prefix first; "$" asks whether left occurs in
// right.  strcmp orders by the first differing byte taken as unsigned
// char: one pass over the common part.  A token that matched nothing holds
// for no outcome.
inline bool CompareStrings(Operator op, const char* left, const char* right) noexcept {
  if (op == Operator::kContains) return Contains(left, right);
  return Holds(op, CompareOrdered(std::strcmp(left, right), 0));
}

// The same for values given by their length and read in place; they may
// hold NUL bytes, which compare as any other byte.
inline bool CompareStrings(Operator op, std::string_view left, std::string_view right) noexcept {
  if (op == Operator::kContains) return Contains(left, right);
  return Holds(op, CompareOrdered(left.compare(right), 0));
}

// Doubles under IEEE 754: +0 equals -0, infinities are ordered, and with a
// NaN on either side only "<>" holds.  Works on the bits alone
// (ieee_double.hpp).  Both NaN tests are taken whole, so that a NaN on
// either side costs one test, and NaN, which no query compares but by
// mistake, takes the branch that is not predicted.
inline bool CompareNumbers(Operator op, double left, double right) noexcept {
  const auto left_bits = std::bit_cast<std::uint64_t>(left);
  const auto right_bits = std::bit_cast<std::uint64_t>(right);
  if (static_cast<unsigned>(ieee::IsNaN(left_bits)) |
      static_cast<unsigned>(ieee::IsNaN(right_bits))) [[unlikely]] {
    return HoldsUnordered(op);
  }
  return Holds(op, CompareOrdered(ieee::OrderKey(left_bits), ieee::OrderKey(right_bits)));
}

// A timestamp's day number times 86400 plus the whole seconds of its time
// of day (ten-thousandths of a second), in 64-bit integers; neither field
// is range-checked, and no record overflows.
inline std::int64_t TimestampSeconds(std::int32_t date, std::uint32_t time) noexcept {
  constexpr std::int64_t kSecondsPerDay = 86400;
  constexpr std::uint32_t kUnitsPerSecond = 10000;
  return std::int64_t{date} * kSecondsPerDay + std::int64_t{time / kUnitsPerSecond};
}

// Timestamps in whole seconds: fractions never decide.
inline bool CompareTimestamps(Operator op, std::int64_t left, std::int64_t right) noexcept {
  return Holds(op, CompareOrdered(left, right));
}

}  // namespace morvane

#endif  // MORVANE_COMPARATORS_HPP
