// operators.hpp - the operator rule that both modules share: which operator
// a token names, by its exact bytes, in each family (the order operators of
// every kind, and the strings', which add "$"), and where each operator
// holds for the outcome of a comparison.  Each module matches its token
// once, in the form it receives it (a C string, or bytes and a length), and
// hands the operator on.
#ifndef MORVANE_OPERATORS_HPP
#define MORVANE_OPERATORS_HPP

#include <cstdint>
#include <string_view>

namespace morvane {

// The operators a token can name, each the set of signs of a comparison's
// outcome that it holds for: one bit for negative (left is less), one for
// zero (equal), one for positive (left is greater).  "$" is answered by a
// search, not an order, so it holds for no sign; kNone, for a token that
// names none, holds for nothing.
enum class Operator : std::uint8_t {
  kNone = 0,
  kLess = 0b001,
  kEqual = 0b010,
  kGreater = 0b100,
  kNotEqual = 0b101,
  kLessOrEqual = 0b011,
  kGreaterOrEqual = 0b110,
  kContains = 0b1000,
};

// The operators of one family, matched by a token's exact bytes: no
// trimming, no folding, no prefixes.  Every token is one or two bytes, so
// a token is never read beyond its third byte.
class OperatorFamily {
 public:
  constexpr explicit OperatorFamily(bool contains) : contains_(contains) {}

  // A NUL-terminated token; null names none.  Never reads past the first
  // NUL.
  [[nodiscard]] constexpr Operator Match(const char* token) const noexcept {
    if (token == nullptr || token[0] == '\0') return Operator::kNone;
    if (token[1] != '\0' && token[2] != '\0') return Operator::kNone;
    return Of(token[0], token[1]);
  }

  // A token given by its length.  A NUL in it is a byte like any other, so
  // "=" followed by NUL is no "=".
  [[nodiscard]] constexpr Operator Match(std::string_view token) const noexcept {
    switch (token.size()) {
      case 1: return Of(token[0], '\0');
      case 2: return token[1] == '\0' ? Operator::kNone : Of(token[0], token[1]);
      default: return Operator::kNone;
    }
  }

 private:
  // The token of the bytes `first` and `second`, where a NUL second byte
  // stands for a one-byte token.
  [[nodiscard]] constexpr Operator Of(char first, char second) const noexcept {
    switch (first) {
      case '=': return second == '\0' ? Operator::kEqual : Operator::kNone;
      case '<':
        switch (second) {
          case '\0': return Operator::kLess;
          case '>': return Operator::kNotEqual;
          case '=': return Operator::kLessOrEqual;
          default: return Operator::kNone;
        }
      case '>':
        switch (second) {
          case '\0': return Operator::kGreater;
          case '=': return Operator::kGreaterOrEqual;
          default: return Operator::kNone;
        }
      case '$': return contains_ && second == '\0' ? Operator::kContains : Operator::kNone;
      default: return Operator::kNone;
    }
  }

  bool contains_;
};

// The order operators, which numbers and timestamps take, and the
// strings', which add "$" (left occurs in right).
inline constexpr OperatorFamily kOrderOperators{false};
inline constexpr OperatorFamily kStringOperators{true};

// Whether an operator holds for the sign of a comparison: -1 where left
// is less, 0 where the two are equal, 1 where left is greater.  The sign
// picks its bit.
constexpr bool Holds(Operator op, int sign) noexcept {
  return ((static_cast<unsigned>(op) >> (sign + 1)) & 1U) != 0;
}

// Whether an operator holds for a pair with no order (a NaN on either
// side): only "<>" does.
constexpr bool HoldsUnordered(Operator op) noexcept { return op == Operator::kNotEqual; }

// The sign of a comparison of two values of a totally ordered type,
// without a branch.
template <typename T>
constexpr int CompareOrdered(const T& left, const T& right) noexcept {
  return int{right < left} - int{left < right};
}

}  // namespace morvane

#endif  // MORVANE_OPERATORS_HPP
