// containment.cpp - substring search for the "$" operator.
#include "containment.hpp"

#include <cstddef>
#include <cstring>

namespace morvane {
namespace {

// The maximal suffix of `x` (length m >= 1) under the byte order, or under
// its reverse: where it starts, and the period of that suffix.  This is the
// linear-time computation of Crochemore and Perrin's critical factorisation.
struct Suffix {
  std::size_t start;
  std::size_t period;
};

Suffix MaximalSuffix(const unsigned char* x, std::size_t m, bool reversed) noexcept {
  std::size_t best = 0;        // start of the best suffix so far
  std::size_t challenger = 1;  // start of the suffix compared against it
  std::size_t offset = 0;      // bytes of the two found equal so far
  std::size_t period = 1;
  while (challenger + offset < m) {
    const unsigned char a = x[best + offset];
    const unsigned char b = x[challenger + offset];
    if (a == b) {
      if (offset + 1 == period) {
        challenger += period;
        offset = 0;
      } else {
        ++offset;
      }
    } else if ((b < a) != reversed) {
      // The challenger loses: skip past the compared run.
      challenger += offset + 1;
      offset = 0;
      period = challenger - best;
    } else {
      // The challenger wins and becomes the best suffix.
      best = challenger;
      challenger = best + 1;
      offset = 0;
      period = 1;
    }
  }
  return {best, period};
}

}  // namespace

bool TwoWayContains(std::string_view needle, std::string_view haystack) noexcept {
  const auto* x = reinterpret_cast<const unsigned char*>(needle.data());
  const auto* y = reinterpret_cast<const unsigned char*>(haystack.data());
  const std::size_t m = needle.size();
  const std::size_t n = haystack.size();
  if (m == 0 || m > n) return false;

  // Critical factorisation x = x[0, split) x[split, m): the later of the two
  // maximal suffixes.
  const Suffix forward = MaximalSuffix(x, m, false);
  const Suffix backward = MaximalSuffix(x, m, true);
  const Suffix critical = forward.start > backward.start ? forward : backward;
  const std::size_t split = critical.start;

  // When the left part repeats with the suffix's period the needle is
  // periodic, and a match shifted by one period keeps m - period bytes
  // known; otherwise any shift up to the larger part plus one is safe.
  const bool periodic = std::memcmp(x, x + critical.period, split) == 0;
  const std::size_t shift =
      periodic ? critical.period : (split > m - split ? split : m - split) + 1;
  const std::size_t kept = periodic ? m - shift : 0;

  std::size_t position = 0;
  std::size_t memory = 0;  // bytes of the needle known to match at position
  while (n - position >= m) {
    // Right part, left to right.
    std::size_t i = split > memory ? split : memory;
    while (i < m && x[i] == y[position + i]) ++i;
    if (i < m) {
      position += i - split + 1;
      memory = 0;
      continue;
    }
    // Left part, right to left, down to what is already known.
    std::size_t j = split;
    while (j > memory && x[j - 1] == y[position + j - 1]) --j;
    if (j <= memory) return true;
    position += shift;
    memory = kept;
  }
  return false;
}

bool Contains(const char* needle, const char* haystack) noexcept {
  if (needle[0] == '\0') return false;
#if defined(__GLIBC__)
  // glibc's strstr is linear in the worst case (it falls back to the
  // two-way algorithm) and scans the haystack once.
  return std::strstr(haystack, needle) != nullptr;
#else
  return TwoWayContains(needle, haystack);
#endif
}

bool Contains(std::string_view needle, std::string_view haystack) noexcept {
  if (needle.empty() || needle.size() > haystack.size()) return false;
#if defined(__GLIBC__)
  // glibc's memmem is the two-way algorithm too, with a skip table.
  return memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
#else
  return TwoWayContains(needle, haystack);
#endif
}

}  // namespace morvane
