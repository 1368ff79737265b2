// conditions.cpp - the family-wide condition check.
#include "conditions.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "module.hpp"

namespace morvane::test {
namespace {

// Asks one condition of the three exports of a family, which differ only in their result type, and
// reduces the answers to a bool. HoldsS, HoldsN and HoldsT pass their arguments on unchanged, null
// pointers included, together with the fixed then- and else-values below. Agree recognises strings
// and timestamps by address and numbers by value, and records a test failure on any disagreement.
// The token lists and Tokens supply operators to the tests.
const char kThenText[] = "then";
const char kElseText[] = "else";
const double kThenNumber = 1.0;
const double kElseNumber = 2.0;
const ISC_TIMESTAMP kThenTimestamp{1, 1};
const ISC_TIMESTAMP kElseTimestamp{2, 2};

// Checks the three answers against each other and returns the condition.
bool Agree(const char* text, double number, const ISC_TIMESTAMP* timestamp) {
  // Compares addresses, not characters: a copy of "then" fails.
  EXPECT_TRUE(text == kThenText || text == kElseText) << "string result is neither argument";
  EXPECT_TRUE(timestamp == &kThenTimestamp || timestamp == &kElseTimestamp)
      << "timestamp result is neither argument";
  EXPECT_TRUE(number == kThenNumber || number == kElseNumber) << "numeric result " << number;
  // The string answer decides what is returned. With kThenText and 2.0 the next check fails, yet
  // the result is true; the EXPECT macros let the function go on to return it.
  const bool holds = text == kThenText;
  EXPECT_EQ(holds, number == kThenNumber) << "string and numeric results disagree";
  EXPECT_EQ(holds, timestamp == &kThenTimestamp) << "string and timestamp results disagree";
  return holds;
}

}  // namespace

bool HoldsS(const char* left, const char* op, const char* right) {
  const Module& m = Morvane();
  return Agree(m.IF_SS(left, op, right, kThenText, kElseText),
               m.IF_SN(left, op, right, &kThenNumber, &kElseNumber),
               m.IF_ST(left, op, right, &kThenTimestamp, &kElseTimestamp));
}

bool HoldsN(const double* left, const char* op, const double* right) {
  const Module& m = Morvane();
  return Agree(m.IF_NS(left, op, right, kThenText, kElseText),
               m.IF_NN(left, op, right, &kThenNumber, &kElseNumber),
               m.IF_NT(left, op, right, &kThenTimestamp, &kElseTimestamp));
}

bool HoldsT(const ISC_TIMESTAMP* left, const char* op, const ISC_TIMESTAMP* right) {
  const Module& m = Morvane();
  return Agree(m.IF_TS(left, op, right, kThenText, kElseText),
               m.IF_TN(left, op, right, &kThenNumber, &kElseNumber),
               m.IF_TT(left, op, right, &kThenTimestamp, &kElseTimestamp));
}

// A const at namespace scope is normally private to its file; the extern declarations in
// conditions.hpp make these lists visible to other tests.
const std::vector<std::string> kOrderTokens{"=", "<>", "<", ">", "<=", ">="};
const std::vector<std::string> kStringTokens{"=", "<>", "<", ">", "<=", ">=", "$"};
const std::vector<std::string> kForeignTokens{
    "",   "==",  "!=",  "=<",  "=>",  "$$", "<<", ">>",           "><",   " =",  "= ", " $",
    "$ ", "<>=", "<=>", "=\t", "\t=", "EQ", "lt", "\xE2\x89\xA0", "\xFF", "<>>", "=$", "$="};

// For "= <= >=" the pieces start at 0, 2 and 5. Repeated blanks give empty pieces, which are
// skipped, and duplicates collapse in the set.
std::set<std::string> Tokens(std::string_view space_separated) {
  std::set<std::string> tokens;
  std::size_t start = 0;
  while (start < space_separated.size()) {
    std::size_t end = space_separated.find(' ', start);
    if (end == std::string_view::npos) end = space_separated.size();
    if (end > start) tokens.emplace(space_separated.substr(start, end - start));
    start = end + 1;
  }
  return tokens;
}

}  // namespace morvane::test
