// ieee_double.hpp - what the bits of an IEEE 754 double say: its sign, a
// NaN, an infinity, and an integer with the same order.  Works on the bits
// alone, so nothing here raises a floating-point flag or depends on a
// floating-point setting (a comparison of doubles would raise "invalid"
// for a signalling NaN, and treat denormals as zero under DAZ).
#ifndef MORVANE_IEEE_DOUBLE_HPP
#define MORVANE_IEEE_DOUBLE_HPP

#include <bit>
#include <cstdint>
#include <limits>

namespace morvane::ieee {

inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
// All exponent bits set and a zero fraction: the magnitude of an infinity.
inline constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000;

constexpr std::uint64_t Magnitude(std::uint64_t bits) { return bits & ~kSignBit; }

// NaN: all exponent bits set and a non-zero fraction.
constexpr bool IsNaN(std::uint64_t bits) { return Magnitude(bits) > kInfinityBits; }

// Neither a NaN nor an infinity: not all exponent bits set.
constexpr bool IsFinite(std::uint64_t bits) { return Magnitude(bits) < kInfinityBits; }

// Maps a non-NaN double's bits to an integer with the same IEEE order:
// positive values keep their bits (which grow with the value), negative
// ones become the negated magnitude, and both zeros map to 0.
constexpr std::int64_t OrderKey(std::uint64_t bits) {
  const auto magnitude = static_cast<std::int64_t>(Magnitude(bits));
  return (bits & kSignBit) != 0 ? -magnitude : magnitude;
}

static_assert(OrderKey(std::bit_cast<std::uint64_t>(-0.0)) ==
              OrderKey(std::bit_cast<std::uint64_t>(0.0)));
static_assert(OrderKey(std::bit_cast<std::uint64_t>(-1.5)) <
              OrderKey(std::bit_cast<std::uint64_t>(-1.0)));
static_assert(IsNaN(std::bit_cast<std::uint64_t>(-std::numeric_limits<double>::quiet_NaN())));
static_assert(!IsFinite(std::bit_cast<std::uint64_t>(-std::numeric_limits<double>::infinity())) &&
              !IsNaN(std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity())));

}  // namespace morvane::ieee

#endif  // MORVANE_IEEE_DOUBLE_HPP
