// The portable two-way search, which the module uses where the C library's
// search is not known to be linear: checked against a byte-loop model.
#include "containment.hpp"

#include <gtest/gtest.h>

#include <string>

namespace morvane {
namespace {

// Checks TwoWayContains against known answers. This model tries every start position in turn and
// defines an empty needle as not found. The first test compares both searches on generated
// strings; the second uses a fixed table of repetitive, empty and very long needles.
bool ModelContains(std::string_view needle, std::string_view haystack) {
  if (needle.empty() || needle.size() > haystack.size()) return false;
  for (std::size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
    if (haystack.substr(start, needle.size()) == needle) return true;
  }
  return false;
}

TEST(TwoWayContains, AgreesWithTheModelOnRandomStrings) {
  // A fixed seed repeats the same strings on each run, so a failure can be reproduced.
  unsigned state = 2024;
  // Unsigned overflow wraps by definition. The shift drops the low bits, which repeat with short
  // periods in this kind of generator.
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 16; };
  // Two or three letters make repeats and partial matches frequent; 256 reaches every byte value,
  // since the cast wraps past 0xFF.
  for (unsigned alphabet : {2u, 3u, 256u}) {
    for (int round = 0; round < 30000; ++round) {
      std::string haystack(next() % 40, '\0');
      for (char& ch : haystack) ch = static_cast<char>(0x61 + next() % alphabet);
      std::string needle;
      // The empty check keeps the remainder by haystack.size() below from dividing by zero.
      if (next() % 2 == 0 && !haystack.empty()) {
        // A piece of the haystack, often with its last byte changed.
        const std::size_t start = next() % haystack.size();
        // With size 10 and start 7 the length is 1 to 3, so the piece is never empty or past the
        // end.
        needle = haystack.substr(start, 1 + next() % (haystack.size() - start));
        if (next() % 2 == 0) needle.back() = static_cast<char>(0x61 + next() % alphabet);
      } else {
        needle.resize(next() % 9);
        for (char& ch : needle) ch = static_cast<char>(0x61 + next() % alphabet);
      }
      ASSERT_EQ(TwoWayContains(needle, haystack), ModelContains(needle, haystack))
          << "'" << needle << "' in '" << haystack << "'";
    }
  }
}

// In "abababaab" the needle "abaab" fails at 0 and 2 after partial matches and is found at 4, so a
// search that skips too far would miss it.
TEST(TwoWayContains, PeriodicAndEdgeNeedles) {
  struct Case {
    std::string needle, haystack;
    bool found;
  } cases[] = {
      {"", "", false},
      {"", "abc", false},
      {"a", "", false},
      {"a", "a", true},
      {"abc", "ab", false},
      {"aab", "aaab", true},
      {"abab", "abaabab", true},
      {"abaab", "abababaab", true},
      {"aaaa", "aaabaaab", false},
      {"ba", "aaaaaaaab", false},
      {"\xFF\x01", "\x01\xFF\x01", true},
      {std::string(5000, 'a') + "b", std::string(10000, 'a'), false},
      {std::string(5000, 'a') + "b", std::string(10000, 'a') + "b", true},
      {"b" + std::string(5000, 'a'), "b" + std::string(10000, 'a'), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TwoWayContains(c.needle, c.haystack), c.found)
        << c.needle.substr(0, 20) << " in " << c.haystack.substr(0, 20);
  }
}

}  // namespace
}  // namespace morvane
