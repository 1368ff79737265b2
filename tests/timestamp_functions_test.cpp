// IF_TS, IF_TN and IF_TT: whole-second order over every possible record.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "conditions.hpp"

namespace morvane::test {
namespace {

constexpr ISC_TIME kLastUnitOfDay = 863999999;
constexpr ISC_TIME kMaxTime = std::numeric_limits<ISC_TIME>::max();
constexpr ISC_DATE kMinDate = std::numeric_limits<ISC_DATE>::min();
constexpr ISC_DATE kMaxDate = std::numeric_limits<ISC_DATE>::max();

struct TimestampCase {
  ISC_TIMESTAMP left;
  ISC_TIMESTAMP right;
  const char* holding;  // the operators that hold; the other five fail
};

class TimestampOrder : public testing::TestWithParam<TimestampCase> {};

TEST_P(TimestampOrder, EachOperatorHoldsExactlyAsListed) {
  const TimestampCase& c = GetParam();
  const std::set<std::string> holding = Tokens(c.holding);
  for (const std::string& op : kOrderTokens) {
    EXPECT_EQ(HoldsT(&c.left, op.c_str(), &c.right), holding.count(op) == 1)
        << "{" << c.left.timestamp_date << "," << c.left.timestamp_time << "} " << op << " {"
        << c.right.timestamp_date << "," << c.right.timestamp_time << "}";
  }
  EXPECT_FALSE(HoldsT(&c.left, "$", &c.right));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimestampOrder,
    testing::Values(
        // Fractions of one second never decide.
        TimestampCase{{0, 120000}, {0, 129999}, "= <= >="},
        TimestampCase{{0, 129999}, {0, 130000}, "< <= <>"},
        TimestampCase{{100, kLastUnitOfDay}, {101, 0}, "< <= <>"},
        TimestampCase{{101, 0}, {100, kLastUnitOfDay}, "> >= <>"},
        // Day numbers are signed; the time of day never is.
        TimestampCase{{-1, 0}, {0, 0}, "< <= <>"},
        TimestampCase{{-1, 863990000}, {0, 0}, "< <= <>"},
        TimestampCase{{-1, 863990000}, {-1, 863999999}, "= <= >="},
        TimestampCase{{kMinDate, 0}, {kMaxDate, kMaxTime}, "< <= <>"},
        TimestampCase{{kMaxDate, kMaxTime}, {kMaxDate, kMaxTime}, "= <= >="},
        TimestampCase{{kMinDate, 0}, {kMinDate, 0}, "= <= >="},
        // Out-of-range times of day count as they stand.
        TimestampCase{{5, 864000000}, {6, 0}, "= <= >="},
        TimestampCase{{0, kMaxTime}, {4, 838960000}, "= <= >="},     // 429,496 seconds
        TimestampCase{{0, 2147483648u}, {2, 419480000}, "= <= >="},  // 214,748 seconds
        TimestampCase{{0, 2147483648u}, {0, 0}, "> >= <>"}));

TEST(TimestampOperands, NullLeftOrRightGivesTheElseValue) {
  const ISC_TIMESTAMP t{1, 1};
  EXPECT_FALSE(HoldsT(nullptr, "=", &t));
  EXPECT_FALSE(HoldsT(&t, "=", nullptr));
  EXPECT_FALSE(HoldsT(nullptr, "<>", nullptr));
}

}  // namespace
}  // namespace morvane::test
