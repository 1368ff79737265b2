// The operator rule on its own (operators.hpp): where each operator holds
// for pairs across the whole 64-bit range, and the two ways of matching a
// token (a C string, bytes and a length) naming the same operator.  What
// the nine exports answer for every short token is in call_frame_test.
#include "operators.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {
namespace {

TEST(OperatorRule, EachOperatorHoldsForItsSignsOverTheWholeRange) {
  struct Case {
    Operator op;
    bool less, equal, greater;  // holds where left is less, equal, greater
    bool unordered;
  };
  const Case kCases[] = {
      {Operator::kEqual, false, true, false, false},
      {Operator::kNotEqual, true, false, true, true},
      {Operator::kLess, true, false, false, false},
      {Operator::kGreater, false, false, true, false},
      {Operator::kLessOrEqual, true, true, false, false},
      {Operator::kGreaterOrEqual, false, true, true, false},
      // Decided by the search and by nothing: no order, no unordered pair.
      {Operator::kContains, false, false, false, false},
      {Operator::kNone, false, false, false, false},
  };
  const std::int64_t kValues[] = {INT64_MIN, INT64_MIN + 1, -2,       -1, 0, 1,
                                  2,         INT64_MAX - 1, INT64_MAX};
  for (const Case& c : kCases) {
    for (const std::int64_t left : kValues) {
      for (const std::int64_t right : kValues) {
        const bool expected = left < right ? c.less : left == right ? c.equal : c.greater;
        EXPECT_EQ(Holds(c.op, CompareOrdered(left, right)), expected)
            << "operator " << static_cast<int>(c.op) << ", " << left << " against " << right;
      }
    }
    EXPECT_EQ(HoldsUnordered(c.op), c.unordered) << "operator " << static_cast<int>(c.op);
  }
}

// Every token of one or two bytes without NUL names the same operator by
// length as it does as a C string, in both families; "$" only among the
// strings'.  By length, a NUL is part of the token, so a token that holds
// one (or is empty, or of three bytes) names none.
TEST(OperatorRule, BothFormsOfATokenNameTheSameOperator) {
  for (const OperatorFamily& family : {kOrderOperators, kStringOperators}) {
    for (int first = 1; first < 256; ++first) {
      for (int second = 0; second < 256; ++second) {
        std::string token(1, static_cast<char>(first));
        if (second != 0) token += static_cast<char>(second);
        ASSERT_EQ(family.Match(std::string_view(token)), family.Match(token.c_str()))
            << "'" << token << "'";
        if (second == 0) {
          EXPECT_EQ(family.Match(std::string_view(token + '\0')), Operator::kNone) << token;
        }
      }
    }
    EXPECT_EQ(family.Match(std::string_view()), Operator::kNone);
    EXPECT_EQ(family.Match(std::string_view("\0=", 2)), Operator::kNone);
    EXPECT_EQ(family.Match(std::string_view("<=>")), Operator::kNone);
    EXPECT_EQ(family.Match(static_cast<const char*>(nullptr)), Operator::kNone);
  }
  EXPECT_EQ(kStringOperators.Match("$"), Operator::kContains);
  EXPECT_EQ(kOrderOperators.Match("$"), Operator::kNone);
  EXPECT_EQ(kStringOperators.Match(std::string_view("$")), Operator::kContains);
  EXPECT_EQ(kOrderOperators.Match(std::string_view("$")), Operator::kNone);
}

}  // namespace
}  // namespace morvane
