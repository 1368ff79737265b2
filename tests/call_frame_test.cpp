// What all nine exports share: the token rule, the result forms, the
// unchosen argument and the guards for null operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "conditions.hpp"
#include "guarded_memory.hpp"
#include "module.hpp"
#include "reference_model.hpp"

namespace morvane::test {
namespace {

// Operand pairs for which some entry of each table holds.
struct Operands {
  // The text pair goes to HoldsS as it stands, while the number and timestamp members are passed
  // by address, as the exports take them.
  const char* text_left;
  const char* text_right;
  double number_left;
  double number_right;
  // Each timestamp is a date followed by a time in ten-thousandths of a second, so {0, 9999} is
  // still within the first second of day 0.
  ISC_TIMESTAMP time_left;
  ISC_TIMESTAMP time_right;
};
// The first three rows are equal, ascending and descending in all three types. The last has "ab"
// inside "xaby", zeros that differ only in sign, and times less than a second apart.
const Operands kOperandPairs[] = {
    {"a", "a", 1, 1, {1, 0}, {1, 0}},
    {"a", "b", 1, 2, {1, 0}, {2, 0}},
    {"b", "a", 2, 1, {2, 0}, {1, 0}},
    {"ab", "xaby", 0, -0.0, {0, 0}, {0, 9999}},
};

TEST(OperatorTokens, TextsOutsideTheTablesNeverHold) {
  for (const Operands& o : kOperandPairs) {
    for (const std::string& op : kForeignTokens) {
      EXPECT_FALSE(HoldsS(o.text_left, op.c_str(), o.text_right)) << "'" << op << "'";
      EXPECT_FALSE(HoldsN(&o.number_left, op.c_str(), &o.number_right)) << "'" << op << "'";
      EXPECT_FALSE(HoldsT(&o.time_left, op.c_str(), &o.time_right)) << "'" << op << "'";
    }
    // A null operator pointer must not hold even for the first pair, whose operands are equal.
    EXPECT_FALSE(HoldsS(o.text_left, nullptr, o.text_right));
    EXPECT_FALSE(HoldsN(&o.number_left, nullptr, &o.number_right));
    EXPECT_FALSE(HoldsT(&o.time_left, nullptr, &o.time_right));
  }
}

TEST(OperatorTokens, BytesAfterTheFirstNulAreNotPartOfTheToken) {
  // As a C string this is just "<". A reader that took the whole array as the token would find no
  // such operator, and the condition would be false.
  const char less[] = "<\0=xyz";
  const char not_equal[] = "<>\0=";
  const double one = 1, two = 2;
  const ISC_TIMESTAMP early{1, 0}, late{2, 0};
  EXPECT_TRUE(HoldsS("a", less, "b"));
  EXPECT_TRUE(HoldsN(&one, less, &two));
  EXPECT_TRUE(HoldsT(&early, less, &late));
  EXPECT_TRUE(HoldsS("a", not_equal, "b"));
  // Here the first byte is already the NUL, so the token is empty. Reading on to "$" would make
  // the condition true, since "a" lies within "a".
  EXPECT_FALSE(HoldsS("a", "\0$", "a"));
}

// Every token of one or two bytes, and of three where its first two are
// those of a table's token: each answers, over the operand pairs, as the
// reference model does, which holds only for an entry of exactly its bytes.
TEST(OperatorTokens, EveryShortTokenMatchesOnlyAnEntryOfExactlyItsBytes) {
  std::vector<std::string> tokens;
  // Bytes start at 1 because c_str() passes a NUL-terminated token, which a zero byte would cut
  // short. That gives 255 one-byte and 255 * 255 = 65,025 two-byte tokens.
  for (int first = 1; first < 256; ++first) {
    tokens.emplace_back(1, static_cast<char>(first));
    for (int second = 1; second < 256; ++second) {
      // Braces make a string of these two characters; parentheses would pick the constructor that
      // takes a count and a character.
      std::string token{static_cast<char>(first), static_cast<char>(second)};
      tokens.push_back(token);
      if (std::find(kStringTokens.begin(), kStringTokens.end(), token) != kStringTokens.end()) {
        // A longer token must not match by its first two bytes, so "<=" also brings in "<==" and
        // "<=>".
        for (const char third : {'=', '>', 'x', '\xFF'}) tokens.push_back(token + third);
      }
    }
  }
  // The model takes a timestamp as one count of seconds, the exports as a date and a time, so only
  // the model's operands are converted.
  const auto seconds = [](const ISC_TIMESTAMP& t) {
    return model::WholeSeconds(t.timestamp_date, t.timestamp_time);
  };
  for (const std::string& op : tokens) {
    for (const Operands& o : kOperandPairs) {
      // ASSERT ends the test at the first mismatch; with over 65,000 tokens and four pairs, one
      // wrong rule could otherwise report thousands of failures.
      ASSERT_EQ(HoldsS(o.text_left, op.c_str(), o.text_right),
                model::StringHolds(o.text_left, op, o.text_right))
          << "'" << op << "'";
      ASSERT_EQ(HoldsN(&o.number_left, op.c_str(), &o.number_right),
                model::NumberHolds(o.number_left, op, o.number_right))
          << "'" << op << "'";
      ASSERT_EQ(HoldsT(&o.time_left, op.c_str(), &o.time_right),
                model::TimestampHolds(seconds(o.time_left), op, seconds(o.time_right)))
          << "'" << op << "'";
    }
  }
}

TEST(Results, StringAndTimestampResultsAreTheArgumentsThemselves) {
  const Module& m = Morvane();
  // The two texts are equal but stored in separate arrays. EXPECT_EQ compares char pointers by
  // address, so a copy, or the wrong argument with the same contents, fails.
  const char then_text[] = "same";
  const char else_text[] = "same";
  const ISC_TIMESTAMP then_time{7, 7}, else_time{7, 7};
  const double one = 1;
  const ISC_TIMESTAMP t{1, 0};
  EXPECT_EQ(m.IF_SS("a", "=", "a", then_text, else_text), then_text);
  EXPECT_EQ(m.IF_SS("a", "<>", "a", then_text, else_text), else_text);
  EXPECT_EQ(m.IF_ST("a", "=", "a", &then_time, &else_time), &then_time);
  EXPECT_EQ(m.IF_NS(&one, ">", &one, then_text, else_text), else_text);
  EXPECT_EQ(m.IF_NT(&one, ">=", &one, &then_time, &else_time), &then_time);
  EXPECT_EQ(m.IF_TS(&t, "=", &t, then_text, else_text), then_text);
  EXPECT_EQ(m.IF_TT(&t, "<", &t, &then_time, &else_time), &else_time);
  // A chosen null pointer comes back as null.
  EXPECT_EQ(m.IF_SS("a", "=", "a", nullptr, else_text), nullptr);
  // The condition is false here, so the null comes from the else position.
  EXPECT_EQ(m.IF_NT(&one, "<>", &one, &then_time, nullptr), nullptr);
  EXPECT_EQ(m.IF_TS(&t, "=", &t, nullptr, nullptr), nullptr);
}

TEST(Results, TheUnchosenArgumentIsNeverReadThrough) {
  const Module& m = Morvane();
  // Reading through such a pointer should fault, so a stray read stops the test program instead of
  // failing an expectation.
  const auto* bad_text = static_cast<const char*>(InaccessibleAddress());
  const auto* bad_number = static_cast<const double*>(InaccessibleAddress());
  const auto* bad_time = static_cast<const ISC_TIMESTAMP*>(InaccessibleAddress());
  const double one = 1, five = 5;
  const ISC_TIMESTAMP t{1, 0};
  // A numeric result is returned by value, so the chosen pointer has to be read. Each family is
  // called twice, with the bad pointer once as the else-value and once as the then-value.
  EXPECT_EQ(m.IF_SN("a", "=", "a", &five, bad_number), 5);
  EXPECT_EQ(m.IF_SN("a", "<>", "a", bad_number, &five), 5);
  EXPECT_EQ(m.IF_NN(&one, "=", &one, &five, bad_number), 5);
  EXPECT_EQ(m.IF_NN(&one, "<", &one, bad_number, &five), 5);
  EXPECT_EQ(m.IF_TN(&t, "<=", &t, &five, bad_number), 5);
  EXPECT_EQ(m.IF_TN(&t, ">", &t, bad_number, &five), 5);
  // String and timestamp results read neither value.
  EXPECT_EQ(m.IF_SS("a", "=", "a", bad_text, bad_text), bad_text);
  EXPECT_EQ(m.IF_ST("a", "=", "a", bad_time, bad_time), bad_time);
  EXPECT_EQ(m.IF_NS(&one, "=", &one, bad_text, bad_text), bad_text);
  EXPECT_EQ(m.IF_NT(&one, "=", &one, bad_time, bad_time), bad_time);
  EXPECT_EQ(m.IF_TS(&t, "=", &t, bad_text, bad_text), bad_text);
  EXPECT_EQ(m.IF_TT(&t, "=", &t, bad_time, bad_time), bad_time);
}

TEST(Results, ANullChosenNumberGivesPositiveZero) {
  const Module& m = Morvane();
  const double one = 1, five = 5;
  const ISC_TIMESTAMP t{1, 0};
  // Each family has a null then-value with a true condition and a null else-value with a false
  // one. "==" is no operator of the tables, so it chooses the else-value even for equal
  // timestamps.
  const double results[] = {
      m.IF_SN("a", "=", "a", nullptr, &five),   m.IF_SN("a", "$", "b", &five, nullptr),
      m.IF_NN(&one, "=", &one, nullptr, &five), m.IF_NN(&one, "<", &one, &five, nullptr),
      m.IF_TN(&t, "=", &t, nullptr, &five),     m.IF_TN(&t, "==", &t, &five, nullptr),
  };
  // The bits are compared because -0.0 == 0.0 is true, so a plain comparison would let a negative
  // zero through.
  for (double r : results) EXPECT_EQ(std::bit_cast<std::uint64_t>(r), 0u) << r;
}

TEST(Results, ANullNumericOrTimestampOperandChoosesTheElseValue) {
  const Module& m = Morvane();
  const double one = 1, five = 5, six = 6;
  const ISC_TIMESTAMP t{1, 0};
  // A null operand does not count as different either: "<>" is false, and the call gives 6.
  EXPECT_EQ(m.IF_NN(nullptr, "<>", &one, &five, &six), 6);
  EXPECT_EQ(m.IF_NS(&one, "=", nullptr, "then", nullptr), nullptr);
  // Two nulls are not equal to each other, so "=" still chooses the else-value.
  EXPECT_EQ(m.IF_TN(nullptr, "=", nullptr, &five, &six), 6);
  EXPECT_EQ(m.IF_TT(&t, ">=", nullptr, &t, nullptr), nullptr);
}

}  // namespace
}  // namespace morvane::test
