// numbers.cpp - the numeric-conditioned functions IF_NS, IF_NN and IF_NT.
//
//   IF_NN(2.5, '>=', 2.5, 1, 0)  gives 1
//   IF_NS(1, '<', 2, 'yes', 'no')  gives 'yes'
//
// Doubles are compared as IEEE 754 values exactly as stored.  A null left
// or right value makes the condition false.
#include "numbers.hpp"

#include <array>
#include <bit>
#include <cstdint>

#include "call_frame.hpp"

namespace morvane {
namespace {

constexpr std::array<OperatorEntry, 6> kNumberOperatorEntries{{
    {"=", Relation::kEqual},
    {"<>", Relation::kNotEqual},
    {"<", Relation::kLess},
    {">", Relation::kGreater},
    {"<=", Relation::kLessOrEqual},
    {">=", Relation::kGreaterOrEqual},
}};
constexpr OperatorTable kNumberOperators(kNumberOperatorEntries);
static_assert(kNumberOperators.Holds(kNumberOperatorEntries));

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000;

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

// Reads the two numeric operands and compares them; null gives false.
bool NumberCondition(const double* left, const char* op, const double* right) noexcept {
  if (left == nullptr || right == nullptr) return false;
  return CompareNumbers(ReadDouble(left), op, ReadDouble(right));
}

}  // namespace

bool CompareNumbers(double left, const char* token, double right) noexcept {
  const Relation relation = kNumberOperators.Match(token);
  if (relation == Relation::kNone) return false;
  const auto left_bits = std::bit_cast<std::uint64_t>(left);
  const auto right_bits = std::bit_cast<std::uint64_t>(right);
  const unsigned ordered = CompareOrdered(OrderKey(left_bits), OrderKey(right_bits));
  // Unordered: a NaN equals nothing and is neither less nor greater.  Both
  // tests are taken whole and the outcome selected, without a branch.
  const bool unordered =
      static_cast<unsigned>(IsNaN(left_bits)) | static_cast<unsigned>(IsNaN(right_bits));
  return HoldsFor(relation, unordered ? kUnordered : ordered);
}

}  // namespace morvane

using morvane::ChooseArgument;
using morvane::ChooseNumber;
using morvane::NumberCondition;

extern "C" {

MORVANE_API const char* MORVANE_CALL IF_NS(const double* left, const char* op, const double* right,
                                           const char* then_value, const char* else_value) {
  return ChooseArgument(NumberCondition(left, op, right), then_value, else_value);
}

MORVANE_API double MORVANE_CALL IF_NN(const double* left, const char* op, const double* right,
                                      const double* then_value, const double* else_value) {
  return ChooseNumber(NumberCondition(left, op, right), then_value, else_value);
}

MORVANE_API const ISC_TIMESTAMP* MORVANE_CALL IF_NT(const double* left, const char* op,
                                                    const double* right,
                                                    const ISC_TIMESTAMP* then_value,
                                                    const ISC_TIMESTAMP* else_value) {
  return ChooseArgument(NumberCondition(left, op, right), then_value, else_value);
}

}  // extern "C"
