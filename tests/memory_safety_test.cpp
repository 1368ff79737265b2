// Every argument in a read-only page and ending right before an
// inaccessible one: a write through any argument, or a read past the end of
// any value, kills the test with a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conditions.hpp"
#include "guarded_memory.hpp"
#include "module.hpp"

namespace morvane::test {
namespace {

// Calls all nine functions with arguments that live in guarded pages, so a stray access ends the
// test at the faulting instruction. The string test crosses every operator token with every pair
// of guard texts; the other test runs one pair of numbers and one of timestamps through all
// tokens. Neither states which branch is right: they require functions given the same condition to
// choose the same side.
std::vector<std::string> AllTokens() {
  std::vector<std::string> tokens = kStringTokens;
  tokens.insert(tokens.end(), kForeignTokens.begin(), kForeignTokens.end());
  return tokens;
}

// Lengths around the widths that vectorised string routines read at once.
std::vector<std::string> GuardTexts() {
  std::vector<std::string> texts;
  for (std::size_t length : {0, 1, 2, 7, 15, 16, 17, 31, 32, 33, 63, 64, 65, 4095, 4097, 9000}) {
    // A last letter unlike the rest makes texts of different lengths differ before the shorter one
    // ends: lengths 15 and 16 part at index 14, 'z' against 'k'. Equal lengths give equal texts.
    std::string text(length, 'k');
    if (length > 0) text.back() = 'z';
    texts.push_back(text);
  }
  return texts;
}

TEST(ReadOnlyGuardedArguments, StringConditionedFunctions) {
  const Module& m = Morvane();
  const std::vector<std::string> texts = GuardTexts();
  std::vector<std::string> tokens = kStringTokens;
  tokens.insert(tokens.end(), {"", "==", "<>=", "$ "});
  for (const std::string& op : tokens) {
    for (const std::string& left : texts) {
      for (const std::string& right : texts) {
        // A fresh arena for each combination unmaps its pages at the end of the pass, so mappings
        // do not pile up over the 256 text pairs of each operator.
        ReadOnlyArena arena;
        const char* l = arena.String(left);
        const char* o = arena.String(op);
        const char* r = arena.String(right);
        const char* ts = arena.String("then");
        const char* es = arena.String("else");
        const double* tn = arena.Number(1);
        const double* en = arena.Number(2);
        const ISC_TIMESTAMP* tt = arena.Timestamp({1, 1});
        const ISC_TIMESTAMP* et = arena.Timestamp({2, 2});
        const char* s = m.IF_SS(l, o, r, ts, es);
        const double n = m.IF_SN(l, o, r, tn, en);
        const ISC_TIMESTAMP* t = m.IF_ST(l, o, r, tt, et);
        // Compares addresses, not text: IF_SS must return one of the pointers it was given, and
        // its choice must match those of IF_SN and IF_ST.
        ASSERT_EQ(s == ts, n == 1);
        ASSERT_EQ(s == ts, t == tt);
        ASSERT_TRUE(s == ts || s == es);
      }
    }
  }
}

TEST(ReadOnlyGuardedArguments, NumericAndTimestampConditionedFunctions) {
  const Module& m = Morvane();
  for (const std::string& op : AllTokens()) {
    ReadOnlyArena arena;
    // The left operand is below the right one for numbers and timestamps alike, so a token must
    // give both types the same outcome, and the answer of IF_NS can predict the other five.
    const double* nl = arena.Number(1);
    const double* nr = arena.Number(2);
    const ISC_TIMESTAMP* tl = arena.Timestamp({1, 0});
    const ISC_TIMESTAMP* tr = arena.Timestamp({2, 0});
    const char* o = arena.String(op);
    // Both strings are empty but lie in separate mappings, so the returned address still tells
    // which was chosen.
    const char* ts = arena.String("");
    const char* es = arena.String("");
    const double* tn = arena.Number(1);
    const double* en = arena.Number(2);
    const ISC_TIMESTAMP* tt = arena.Timestamp({1, 1});
    const ISC_TIMESTAMP* et = arena.Timestamp({2, 2});
    const bool holds = m.IF_NS(nl, o, nr, ts, es) == ts;
    EXPECT_EQ(m.IF_NN(nl, o, nr, tn, en), holds ? 1 : 2) << op;
    EXPECT_EQ(m.IF_NT(nl, o, nr, tt, et), holds ? tt : et) << op;
    EXPECT_EQ(m.IF_TS(tl, o, tr, ts, es), holds ? ts : es) << op;
    EXPECT_EQ(m.IF_TN(tl, o, tr, tn, en), holds ? 1 : 2) << op;
    EXPECT_EQ(m.IF_TT(tl, o, tr, tt, et), holds ? tt : et) << op;
  }
}

}  // namespace
}  // namespace morvane::test
