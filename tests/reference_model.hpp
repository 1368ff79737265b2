// reference_model.hpp - what the nine functions must answer, written as
// plainly as possible (byte loops, the language's own double comparisons)
// and sharing nothing with the module, for tests that check the module
// against it on inputs they make up.
#ifndef MORVANE_TESTS_REFERENCE_MODEL_HPP
#define MORVANE_TESTS_REFERENCE_MODEL_HPP

#include <cstdint>
#include <optional>
#include <string>

namespace morvane::model {

// A value as a caller passes it: no value stands for a null pointer.
using Text = std::optional<std::string>;

// A string operand's value: the bytes before the first NUL; null is empty.
inline std::string Bytes(const Text& text) {
  if (!text) return "";
  return text->substr(0, text->find('\0'));
}

// -1, 0 or 1: lexicographic order of unsigned bytes.
inline int Order(const std::string& a, const std::string& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Whether needle occurs in haystack; an empty needle occurs nowhere.
inline bool Occurs(const std::string& needle, const std::string& haystack) {
  if (needle.empty()) return false;
  for (std::size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
    std::size_t i = 0;
    while (i < needle.size() && needle[i] == haystack[start + i]) ++i;
    if (i == needle.size()) return true;
  }
  return false;
}

// The relation named by an operator token, by the exact-text rule.
template <typename T>
bool Holds(const std::string& op, const T& l, const T& r) {
  if (op == "=") return l == r;
  if (op == "<>") return l != r;
  if (op == "<") return l < r;
  if (op == ">") return l > r;
  if (op == "<=") return l <= r;
  if (op == ">=") return l >= r;
  return false;
}

inline bool StringHolds(const Text& left, const Text& op, const Text& right) {
  const std::string l = Bytes(left), o = Bytes(op), r = Bytes(right);
  if (o == "$") return Occurs(l, r);
  const int order = Order(l, r);
  return Holds(o, order, 0);
}

// IEEE 754 comparisons as the language makes them: with a NaN on either
// side only "<>" holds.
inline bool NumberHolds(const std::optional<double>& left, const Text& op,
                        const std::optional<double>& right) {
  if (!left || !right) return false;
  return Holds(Bytes(op), *left, *right);
}

inline std::int64_t WholeSeconds(std::int32_t date, std::uint32_t time) {
  return std::int64_t{date} * 86400 + std::int64_t{time / 10000};
}

inline bool TimestampHolds(const std::optional<std::int64_t>& left, const Text& op,
                           const std::optional<std::int64_t>& right) {
  if (!left || !right) return false;
  return Holds(Bytes(op), *left, *right);
}

}  // namespace morvane::model

#endif  // MORVANE_TESTS_REFERENCE_MODEL_HPP
