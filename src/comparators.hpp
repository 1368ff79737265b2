// comparators.hpp - how two values of each kind compare under a relation
// that the caller has already matched from its operator token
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
#include "operators.hpp"

namespace morvane {

// Strings given as NUL-terminated bytes (never null): lexicographic order of
// unsigned bytes, a shorter prefix first; "$" asks whether left occurs in
// right.  strcmp orders by the first differing byte taken as unsigned
// char: one pass over the common part.
inline bool CompareStrings(Relation relation, const char* left, const char* right) noexcept {
  switch (relation) {
    case Relation::kNone: return false;
    case Relation::kContains: return Contains(left, right);
    default: return EvaluateOrder(relation, std::strcmp(left, right), 0);
  }
}

// The same for values given by their length and read in place; they may
// hold NUL bytes, which compare as any other byte.
inline bool CompareStrings(Relation relation, std::string_view left,
                           std::string_view right) noexcept {
  switch (relation) {
    case Relation::kNone: return false;
    case Relation::kContains: return Contains(left, right);
    default: return EvaluateOrder(relation, left.compare(right), 0);
  }
}

namespace detail {

inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000;

// NaN: all exponent bits set and a non-zero fraction.
constexpr bool IsNaN(std::uint64_t bits) { return (bits & ~kSignBit) > kInfinityBits; }

// Maps a non-NaN double's bits to an integer with the same IEEE order:
// positive values keep their bits (which grow with the value), negative
// ones become the negated magnitude, and both zeros map to 0.
constexpr std::int64_t OrderKey(std::uint64_t bits) {
  const auto magnitude = static_cast<std::int64_t>(bits & ~kSignBit);
  return (bits & kSignBit) != 0 ? -magnitude : magnitude;
}

static_assert(OrderKey(std::bit_cast<std::uint64_t>(-0.0)) ==
              OrderKey(std::bit_cast<std::uint64_t>(0.0)));
static_assert(OrderKey(std::bit_cast<std::uint64_t>(-1.5)) <
              OrderKey(std::bit_cast<std::uint64_t>(-1.0)));

}  // namespace detail

// Doubles under IEEE 754: +0 equals -0, infinities are ordered, and with a
// NaN on either side only "<>" holds.  Works on the bits alone, so it
// raises no floating-point flag and depends on no floating-point setting.
inline bool CompareNumbers(Relation relation, double left, double right) noexcept {
  if (relation == Relation::kNone) return false;
  const auto left_bits = std::bit_cast<std::uint64_t>(left);
  const auto right_bits = std::bit_cast<std::uint64_t>(right);
  const unsigned ordered =
      CompareOrdered(detail::OrderKey(left_bits), detail::OrderKey(right_bits));
  // Unordered: a NaN equals nothing and is neither less nor greater.  Both
  // tests are taken whole and the outcome selected, without a branch.
  const bool unordered = static_cast<unsigned>(detail::IsNaN(left_bits)) |
                         static_cast<unsigned>(detail::IsNaN(right_bits));
  return HoldsFor(relation, unordered ? kUnordered : ordered);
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
inline bool CompareTimestamps(Relation relation, std::int64_t left, std::int64_t right) noexcept {
  return EvaluateOrder(relation, left, right);
}

}  // namespace morvane

#endif  // MORVANE_COMPARATORS_HPP
