// operators.hpp - the operator rule that both modules share: the relations
// an operator token can name, the two token tables (the order operators of
// every kind, and the strings' table, which adds "$"), matching a token by
// its exact bytes, and whether a relation holds for the outcome of a
// comparison.  Each module matches its token once, in the form it receives
// it (a C string, or bytes and a length), and hands the relation on.
#ifndef MORVANE_OPERATORS_HPP
#define MORVANE_OPERATORS_HPP

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane {

// The relations an operator token can name.  kNone stands for a token that
// no table holds.
enum class Relation : std::uint8_t {
  kNone = 0,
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
// key) when it is null, empty or longer than every entry.  Reads at most
// kMaxTokenLength + 1 bytes and never a byte past the first NUL: each next
// byte is read where the previous one was not NUL, else the NUL is read
// again.  No branch depends on the token's bytes, so a mix of operators
// costs no mispredicted branches.
inline std::uint16_t ReadTokenKey(const char* token) noexcept {
  static_assert(kMaxTokenLength == 2);
  if (token == nullptr) return 0;
  const auto* first = reinterpret_cast<const unsigned char*>(token);
  const unsigned byte0 = first[0];
  const unsigned char* second = first + static_cast<unsigned>(byte0 != 0);
  const unsigned byte1 = *second;
  const unsigned char* third = second + static_cast<unsigned>(byte1 != 0);
  const unsigned byte2 = *third;
  // A third byte other than NUL: longer than every entry.
  const unsigned keep = 0U - static_cast<unsigned>(byte2 == 0);
  return static_cast<std::uint16_t>((byte0 | byte1 << 8) & keep);
}

// The key of a token given by its length, or 0 when it is empty, longer
// than every entry, or holds a NUL (which would make it alias a shorter
// token: "=" and NUL is no "=").
inline std::uint16_t ReadTokenKey(std::string_view token) noexcept {
  static_assert(kMaxTokenLength == 2);
  if (token.size() > kMaxTokenLength) return 0;
  if (token.size() == 2 && (token[0] == '\0' || token[1] == '\0')) return 0;
  return TokenKey(token);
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

// A family's operator table made ready for matching: each entry's token key
// is placed in one of 16 slots by a hash of its bytes, at compile time, so
// that the token-matching rule costs one load and one compare a call.  A
// token matches only the entry of exactly its length and bytes (no
// trimming, folding or prefixes): the slot's key must equal the token's.
// Since the tokens of a table differ, at most one entry matches.
class OperatorTable {
 public:
  template <std::size_t N>
  constexpr explicit OperatorTable(const std::array<OperatorEntry, N>& entries) {
    for (const OperatorEntry& entry : entries) {
      const std::uint16_t key = TokenKey(entry.token);
      slots_[SlotOf(key)] = Slot{key, entry.relation};
    }
  }

  // Whether the entries are a valid table and each of them kept a slot of
  // its own (no two share one).
  template <std::size_t N>
  [[nodiscard]] constexpr bool Holds(const std::array<OperatorEntry, N>& entries) const {
    return IsValidOperatorTable(entries) &&
           std::ranges::all_of(entries, [this](const OperatorEntry& entry) {
             const Slot& slot = slots_[SlotOf(TokenKey(entry.token))];
             return slot.key == TokenKey(entry.token) && slot.relation == entry.relation;
           });
  }

  // The relation the token names, or kNone.  An empty slot holds key 0, the
  // key of the empty token, and kNone.
  [[nodiscard]] Relation Match(const char* token) const noexcept {
    return MatchKey(ReadTokenKey(token));
  }
  [[nodiscard]] Relation Match(std::string_view token) const noexcept {
    return MatchKey(ReadTokenKey(token));
  }

 private:
  [[nodiscard]] Relation MatchKey(std::uint16_t key) const noexcept {
    const Slot& slot = slots_[SlotOf(key)];
    return slot.key == key ? slot.relation : Relation::kNone;
  }

  struct Slot {
    std::uint16_t key = 0;
    Relation relation = Relation::kNone;
  };
  static constexpr std::size_t kSlots = 16;
  static constexpr std::size_t SlotOf(std::uint16_t key) {
    return static_cast<std::size_t>(key ^ (key >> 8)) & (kSlots - 1);
  }
  std::array<Slot, kSlots> slots_{};
};

// The order operators, which numbers and timestamps take.
inline constexpr std::array<OperatorEntry, 6> kOrderOperatorEntries{{
    {"=", Relation::kEqual},
    {"<>", Relation::kNotEqual},
    {"<", Relation::kLess},
    {">", Relation::kGreater},
    {"<=", Relation::kLessOrEqual},
    {">=", Relation::kGreaterOrEqual},
}};

// The strings' operators: the order operators and "$", left occurs in right.
inline constexpr std::array<OperatorEntry, 7> kStringOperatorEntries = [] {
  std::array<OperatorEntry, 7> entries{};
  std::ranges::copy(kOrderOperatorEntries, entries.begin());
  entries.back() = {"$", Relation::kContains};
  return entries;
}();

inline constexpr OperatorTable kOrderOperators(kOrderOperatorEntries);
inline constexpr OperatorTable kStringOperators(kStringOperatorEntries);
static_assert(kOrderOperators.Holds(kOrderOperatorEntries));
static_assert(kStringOperators.Holds(kStringOperatorEntries));

// The outcome of comparing two values, as a bit position.
enum Outcome : unsigned { kLeftLess = 0, kBothEqual = 1, kLeftGreater = 2, kUnordered = 3 };

// Whether a relation holds for an outcome.  Each relation has four bits,
// one per outcome, set where it holds, packed in one word: a shift and a
// mask answer.  Only "<>" holds for an unordered pair; kContains and kNone
// hold for no order outcome.
inline bool HoldsFor(Relation relation, unsigned outcome) noexcept {
  constexpr std::uint32_t kLess = 1U << kLeftLess;
  constexpr std::uint32_t kEqual = 1U << kBothEqual;
  constexpr std::uint32_t kGreater = 1U << kLeftGreater;
  constexpr std::uint32_t kNaN = 1U << kUnordered;
  constexpr auto At = [](Relation r, std::uint32_t outcomes) {
    return outcomes << (4 * static_cast<unsigned>(r));
  };
  constexpr std::uint32_t kHolds =
      At(Relation::kEqual, kEqual) | At(Relation::kNotEqual, kLess | kGreater | kNaN) |
      At(Relation::kLess, kLess) | At(Relation::kGreater, kGreater) |
      At(Relation::kLessOrEqual, kLess | kEqual) | At(Relation::kGreaterOrEqual, kGreater | kEqual);
  return ((kHolds >> (4 * static_cast<unsigned>(relation) + outcome)) & 1U) != 0;
}

// Compares two values of a totally ordered type without a branch:
// kLeftLess, kBothEqual or kLeftGreater.
template <typename T>
inline unsigned CompareOrdered(const T& left, const T& right) noexcept {
  return static_cast<unsigned>(right < left) + static_cast<unsigned>(!(left < right));
}

// Evaluates an order relation on two values of a totally ordered type.
template <typename T>
inline bool EvaluateOrder(Relation relation, const T& left, const T& right) noexcept {
  return HoldsFor(relation, CompareOrdered(left, right));
}

}  // namespace morvane

#endif  // MORVANE_OPERATORS_HPP
