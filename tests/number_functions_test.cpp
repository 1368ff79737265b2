// IF_NS, IF_NN and IF_NT: IEEE 754 order, NaN, and the numeric operands.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "conditions.hpp"
#include "module.hpp"

namespace morvane::test {
namespace {

using Limits = std::numeric_limits<double>;
// An infinity must equal itself and lie beyond the largest finite double, so the cases pair it
// with both itself and Limits::max().
const double kInf = Limits::infinity();
const double kQuietNaN = Limits::quiet_NaN();
// An all-ones exponent with a nonzero fraction makes a NaN, and a clear top fraction bit makes it
// signalling. The final 1 is needed: with a zero fraction the same pattern would be infinity.
const double kSignallingNaN = std::bit_cast<double>(std::uint64_t{0x7FF0000000000001});
const double kNegativeNaN = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});

struct NumberCase {
  double left;
  double right;
  const char* holding;  // the operators that hold; the other five fail
};

class NumberOrder : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberOrder, EachOperatorHoldsExactlyAsListed) {
  const NumberCase& c = GetParam();
  const std::set<std::string> holding = Tokens(c.holding);
  for (const std::string& op : kOrderTokens) {
    // Comparing two booleans catches errors both ways: an operator that holds unlisted and a
    // listed one that fails.
    EXPECT_EQ(HoldsN(&c.left, op.c_str(), &c.right), holding.count(op) == 1)
        << c.left << " " << op << " " << c.right;
  }
  // "$" has no meaning for numbers, so it must fail even where the operands are equal.
  EXPECT_FALSE(HoldsN(&c.left, "$", &c.right));
}

// The neighbouring values rule out any tolerance: 1.0 and the next double above it are already
// "<". The denorm_min cases would turn into "=" if subnormals were flushed to zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberOrder,
    testing::Values(
        NumberCase{2.5, 2.5, "= <= >="}, NumberCase{1, 2, "< <= <>"}, NumberCase{2, 1, "> >= <>"},
        NumberCase{-3, 2, "< <= <>"}, NumberCase{-3, -2, "< <= <>"},
        NumberCase{0.0, -0.0, "= <= >="}, NumberCase{-0.0, 0.0, "= <= >="},
        NumberCase{kInf, kInf, "= <= >="}, NumberCase{-kInf, -kInf, "= <= >="},
        NumberCase{kInf, Limits::max(), "> >= <>"}, NumberCase{-kInf, -Limits::max(), "< <= <>"},
        NumberCase{kInf, -kInf, "> >= <>"}, NumberCase{1.0, std::nextafter(1.0, 2.0), "< <= <>"},
        NumberCase{1e300, std::nextafter(1e300, 0.0), "> >= <>"},
        NumberCase{Limits::denorm_min(), 0.0, "> >= <>"},
        NumberCase{-Limits::denorm_min(), -0.0, "< <= <>"},
        NumberCase{Limits::denorm_min(), 2 * Limits::denorm_min(), "< <= <>"},
        // Unordered: only "<>" holds.
        NumberCase{kQuietNaN, 1, "<>"}, NumberCase{1, kQuietNaN, "<>"},
        NumberCase{kQuietNaN, kQuietNaN, "<>"}, NumberCase{kSignallingNaN, kSignallingNaN, "<>"},
        NumberCase{kNegativeNaN, -kInf, "<>"}, NumberCase{kInf, kSignallingNaN, "<>"}));

// A null differs from a NaN here: "<>" holds for two NaNs but fails for two nulls.
TEST(NumberOperands, NullLeftOrRightGivesTheElseValue) {
  const double one = 1;
  EXPECT_FALSE(HoldsN(nullptr, "=", &one));
  EXPECT_FALSE(HoldsN(&one, "=", nullptr));
  EXPECT_FALSE(HoldsN(nullptr, "<>", nullptr));
}

TEST(NumberResults, ThenValueComesBackBitForBit) {
  const Module& m = Morvane();
  const double one = 1, two = 2;
  for (double value : {-0.0, kInf, -kInf, Limits::denorm_min(), Limits::max(), kQuietNaN}) {
    // 1 < 2 holds, so the then-value is chosen. The check below compares bits because == would
    // take 0.0 for -0.0 and would reject a correctly returned NaN.
    const double got = m.IF_NN(&one, "<", &two, &value, nullptr);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(value)) << value;
  }
  const double negative_zero = -0.0;
  EXPECT_TRUE(std::signbit(m.IF_NN(&one, ">", &two, nullptr, &negative_zero)));
}

}  // namespace
}  // namespace morvane::test
