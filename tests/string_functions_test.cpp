// IF_SS, IF_SN and IF_ST: byte order, containment and the string operands.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "conditions.hpp"

namespace morvane::test {
namespace {

using namespace std::string_literals;

// The operands are std::string so that a case can carry bytes after a NUL; the test passes them
// through c_str().
struct StringCase {
  std::string left;
  std::string right;
  const char* holding;  // the operators that hold; the other string operators fail
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StringCase.
void PrintTo(const StringCase& c, std::ostream* out) {
  *out << "'" << c.left << "' / '" << c.right << "'";
}

class StringOrder : public testing::TestWithParam<StringCase> {};

TEST_P(StringOrder, EachOperatorHoldsExactlyAsListed) {
  const StringCase& c = GetParam();
  const std::set<std::string> holding = Tokens(c.holding);
  for (const std::string& op : kStringTokens) {
    EXPECT_EQ(HoldsS(c.left.c_str(), op.c_str(), c.right.c_str()), holding.count(op) == 1)
        << "'" << c.left << "' " << op << " '" << c.right << "'";
  }
}

// For "$" the left value is the needle: "cd" against "abcd" lists "$" for containment and ">"
// because 'c' sorts after 'a'. "\xE9" is 233 as an unsigned byte and sorts after 'z' (122); as a
// signed one it would be -23 and sort before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringOrder,
    testing::Values(
        StringCase{"", "", "= <= >="}, StringCase{"", "x", "< <= <>"},
        StringCase{"x", "", "> >= <>"}, StringCase{"abc", "abc", "= <= >= $"},
        StringCase{"abc", "abcd", "< <= <> $"}, StringCase{"abcd", "abc", "> >= <>"},
        StringCase{"abc", "abc ", "< <= <> $"},                                 // no trimming
        StringCase{" abc", "abc", "< <= <>"}, StringCase{"B", "a", "< <= <>"},  // no case folding
        StringCase{"a", "A", "> >= <>"}, StringCase{"10", "9", "< <= <>"},      // no numbers
        StringCase{"\xE9", "z", "> >= <>"},  // bytes are unsigned
        StringCase{"\x01", "\xFF", "< <= <>"}, StringCase{"\x7F", "\x80", "< <= <>"},
        StringCase{"abd", "abc\xFF", "> >= <>"},  // first difference decides
        StringCase{"cd", "abcd", "> >= <> $"}, StringCase{"abcd", "cd", "< <= <>"},
        StringCase{"aab", "aaab", "> >= <> $"},  // match overlaps a partial one
        StringCase{"AB", "xaby", "< <= <>"},
        StringCase{"ab\0cd"s, "ab", "= <= >= $"},  // the first NUL ends a value
        StringCase{"ab\0cd"s, "abcd", "< <= <> $"}, StringCase{"ab", "ab\0cd"s, "= <= >= $"}));

// A null left value sorts before "a" and equals "", yet "$" fails for it, since an empty needle
// occurs nowhere.
TEST(StringOperands, NullReadsAsEmpty) {
  EXPECT_TRUE(HoldsS(nullptr, "=", ""));
  EXPECT_TRUE(HoldsS("", "=", nullptr));
  EXPECT_TRUE(HoldsS(nullptr, "=", nullptr));
  EXPECT_TRUE(HoldsS(nullptr, "<", "a"));
  EXPECT_TRUE(HoldsS("a", ">", nullptr));
  EXPECT_FALSE(HoldsS(nullptr, "$", nullptr));
  EXPECT_FALSE(HoldsS(nullptr, "$", "a"));
  EXPECT_FALSE(HoldsS("a", "$", nullptr));
}

TEST(StringOperands, LongValuesDifferingOnlyAtTheEnd) {
  std::string left(32767, 'q');
  std::string right = left;
  EXPECT_TRUE(HoldsS(left.c_str(), "=", right.c_str()));
  right.back() = 'r';
  EXPECT_TRUE(HoldsS(left.c_str(), "<", right.c_str()));
  EXPECT_FALSE(HoldsS(left.c_str(), "=", right.c_str()));
  // 0xF0 is 240 against 113 for 'q'; a signed comparison would see -16 and reverse the answer,
  // here at the last of 32767 bytes.
  right.back() = '\xF0';
  EXPECT_TRUE(HoldsS(left.c_str(), "<", right.c_str()));
}

// Containment against a byte-loop model over strings from a small alphabet,
// where periodic and overlapping needles are common.
bool ModelContains(const std::string& needle, const std::string& haystack) {
  // The empty check is needed: the loop below would accept an empty needle at start 0, having no
  // byte to compare.
  if (needle.empty() || needle.size() > haystack.size()) return false;
  // The bound is a sum because the sizes are unsigned. For "aab" in "aaab", start 0 fails at the
  // third byte and start 1 matches, so each start compares afresh from the needle's first byte.
  for (std::size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
    std::size_t i = 0;
    while (i < needle.size() && needle[i] == haystack[start + i]) ++i;
    if (i == needle.size()) return true;
  }
  return false;
}

TEST(StringContainment, AgreesWithTheModelOnShortStrings) {
  // The fixed seed gives the same strings on each run, so a failing round can be repeated.
  unsigned state = 12345;
  // The comma steps the state first and then yields its upper bits. The lowest bit of such a
  // generator merely alternates, which would make the letters picked by % 2 regular.
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 16; };
  for (int round = 0; round < 20000; ++round) {
    // Needles have 0 to 6 letters and haystacks 0 to 23, so empty needles and needles longer than
    // the haystack come up too.
    std::string needle(next() % 7, 'a');
    std::string haystack(next() % 24, 'a');
    for (char& ch : needle) ch = static_cast<char>('a' + next() % 2);
    for (char& ch : haystack) ch = static_cast<char>('a' + next() % 2);
    ASSERT_EQ(HoldsS(needle.c_str(), "$", haystack.c_str()), ModelContains(needle, haystack))
        << "'" << needle << "' $ '" << haystack << "'";
  }
}

TEST(StringContainment, WorstCaseInputs) {
  const std::string run(32766, 'a');
  // Each of the 16383 possible starts matches 16383 letters before the 'b' fails, about 268
  // million byte comparisons for a plain search.
  EXPECT_FALSE(HoldsS((std::string(16383, 'a') + "b").c_str(), "$", run.c_str()));
  // The match is at the last possible start, so a search that stops one early fails here.
  EXPECT_TRUE(HoldsS((std::string(16383, 'a') + "b").c_str(), "$", (run + "b").c_str()));
  EXPECT_TRUE(HoldsS(("b" + std::string(16383, 'a')).c_str(), "$", ("b" + run).c_str()));
  EXPECT_FALSE(HoldsS((run + "a").c_str(), "$", run.c_str()));  // longer than the haystack
}

}  // namespace
}  // namespace morvane::test
