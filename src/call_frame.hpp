// call_frame.hpp - what all nine exports share: reading the operands, the
// operator-token rule, and handing back the chosen then- or else-value.
//
// Every helper here is inline and allocation-free; a call reads its
// arguments in place and never writes through them.
#ifndef MORVANE_CALL_FRAME_HPP
#define MORVANE_CALL_FRAME_HPP

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "morvane.h"

namespace morvane {

// The relations an operator token can name.  kNone stands for a token that
// no table holds.
enum class Relation : std::uint8_t {
  kNone,
  kEqual,
  kNotEqual,
  kLess,
  kGreater,
  kLessOrEqual,
  kGreaterOrEqual,
  kContains,
};

// One row of a family's operator table: the token's exact bytes and the
// relation it names.
struct OperatorEntry {
  std::string_view token;
  Relation relation;
};

// No token of any table is longer than this; a token with more bytes
// matches nothing, so a token is never read beyond kMaxTokenLength + 1 bytes.
inline constexpr std::size_t kMaxTokenLength = 2;

// A token of up to kMaxTokenLength bytes packed into one integer, first byte
// lowest.  Tokens hold no NUL, so equal keys mean the same length and the
// same bytes, and the empty token packs to 0.
constexpr std::uint16_t TokenKey(std::string_view token) {
  std::uint16_t key = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    key = static_cast<std::uint16_t>(key | static_cast<unsigned char>(token[i]) << (8 * i));
  }
  return key;
}

// The key of an operator token as the caller passed it, or 0 (no entry's
// key) when it is null, empty or longer than every entry.  Only the bytes up
// to the first NUL are read.
inline std::uint16_t ReadTokenKey(const char* token) noexcept {
  if (token == nullptr || token[0] == '\0') return 0;
  const auto first = static_cast<unsigned char>(token[0]);
  if (token[1] == '\0') return first;
  if (token[2] != '\0') return 0;
  return static_cast<std::uint16_t>(first | static_cast<unsigned char>(token[1]) << 8);
}

// Checks a table once, at compile time: every token is 1 to kMaxTokenLength
// bytes without NUL, names a relation, and differs from every other token.
template <std::size_t N>
constexpr bool IsValidOperatorTable(const std::array<OperatorEntry, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::string_view token = table[i].token;
    if (token.empty() || token.size() > kMaxTokenLength) return false;
    if (token.find('\0') != std::string_view::npos) return false;
    if (table[i].relation == Relation::kNone) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (table[j].token == token) return false;
    }
  }
  return true;
}

// The token-matching rule: walk the table in order; an entry matches only a
// token of exactly its length and bytes (no trimming, folding or prefixes).
// Returns the first matching entry's relation, or kNone.
template <std::size_t N>
inline Relation MatchOperator(const char* token,
                              const std::array<OperatorEntry, N>& table) noexcept {
  const std::uint16_t key = ReadTokenKey(token);
  const auto* match = std::find_if(table.begin(), table.end(), [key](const OperatorEntry& entry) {
    return TokenKey(entry.token) == key;
  });
  return match != table.end() ? match->relation : Relation::kNone;
}

// Evaluates an order relation on two values of a totally ordered type.
// kContains and kNone hold for no pair.
template <typename T>
inline bool EvaluateOrder(Relation relation, const T& left, const T& right) noexcept {
  switch (relation) {
    case Relation::kEqual: return left == right;
    case Relation::kNotEqual: return left != right;
    case Relation::kLess: return left < right;
    case Relation::kGreater: return right < left;
    case Relation::kLessOrEqual: return !(right < left);
    case Relation::kGreaterOrEqual: return !(left < right);
    case Relation::kContains:
    case Relation::kNone: break;
  }
  return false;
}

// A string operand: the bytes before the first NUL; null reads as empty.
inline const char* ReadString(const char* value) noexcept { return value != nullptr ? value : ""; }

// Reads the 8 bytes of a double without touching the floating-point unit's
// flags (a plain copy of the bits).
inline double ReadDouble(const double* value) noexcept {
  std::uint64_t bits = 0;
  std::memcpy(&bits, value, sizeof bits);
  return std::bit_cast<double>(bits);
}

// A string or timestamp result: the chosen pointer itself, never read.
template <typename T>
inline const T* ChooseArgument(bool holds, const T* then_value, const T* else_value) noexcept {
  return holds ? then_value : else_value;
}

// A numeric result: the double behind the chosen pointer, by value; the
// other pointer is never read.  A null chosen pointer gives +0.0.
inline double ChooseNumber(bool holds, const double* then_value,
                           const double* else_value) noexcept {
  const double* chosen = holds ? then_value : else_value;
  return chosen != nullptr ? ReadDouble(chosen) : 0.0;
}

}  // namespace morvane

#endif  // MORVANE_CALL_FRAME_HPP
