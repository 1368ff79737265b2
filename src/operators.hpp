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
  kCount,  // not a relation: how many there are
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

// An entry's token of up to kMaxTokenLength bytes packed into one integer,
// first byte lowest.  Tokens hold no NUL, so equal keys mean the same
// length and the same bytes.
constexpr std::uint32_t TokenKey(std::string_view token) {
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    key |= std::uint32_t{static_cast<unsigned char>(token[i])} << (8 * i);
  }
  return key;
}

// Checks a table once, at compile time: every token is 1 to kMaxTokenLength
// bytes without NUL, names a relation, and differs from every other token.
template <std::size_t N>
constexpr bool IsValidOperatorTable(const std::array<OperatorEntry, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::string_view token = table[i].token;
    if (token.empty() || token.size() > kMaxTokenLength) return false;
    if (token.find('\0') != std::string_view::npos) return false;
    if (table[i].relation == Relation::kNone || table[i].relation >= Relation::kCount) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (table[j].token == token) return false;
    }
  }
  return true;
}

// The outcome of comparing two values, as a bit position.
enum Outcome : unsigned { kLeftLess = 0, kBothEqual = 1, kLeftGreater = 2, kUnordered = 3 };

// Where each relation holds: four bits a relation, one per outcome, set
// where it holds, packed in one word.  Only "<>" holds for an unordered
// pair; kContains and kNone hold for no order outcome.
inline constexpr unsigned kOutcomeBits = 4;
static_assert(kOutcomeBits * static_cast<unsigned>(Relation::kCount) <= 32,
              "the relations' outcome bits no longer fit in 32 bits: widen kRelationOutcomes");
inline constexpr std::uint32_t kRelationOutcomes = [] {
  constexpr std::uint32_t kLess = 1U << kLeftLess;
  constexpr std::uint32_t kEqual = 1U << kBothEqual;
  constexpr std::uint32_t kGreater = 1U << kLeftGreater;
  constexpr std::uint32_t kNaN = 1U << kUnordered;
  constexpr auto At = [](Relation r, std::uint32_t outcomes) {
    return outcomes << (kOutcomeBits * static_cast<unsigned>(r));
  };
  return At(Relation::kEqual, kEqual) | At(Relation::kNotEqual, kLess | kGreater | kNaN) |
         At(Relation::kLess, kLess) | At(Relation::kGreater, kGreater) |
         At(Relation::kLessOrEqual, kLess | kEqual) |
         At(Relation::kGreaterOrEqual, kGreater | kEqual);
}();

// The outcomes for which a relation holds, as bits at the Outcome positions.
constexpr std::uint8_t OutcomesOf(Relation relation) {
  return static_cast<std::uint8_t>(
      (kRelationOutcomes >> (kOutcomeBits * static_cast<unsigned>(relation))) & 0xFU);
}

// Whether a relation holds for an outcome.
constexpr bool HoldsFor(Relation relation, unsigned outcome) {
  return ((OutcomesOf(relation) >> outcome) & 1U) != 0;
}

// A token as matched: the relation it names and the outcomes for which
// that holds (none for kNone and kContains), so that a comparison's
// outcome answers with one shift.
struct Operator {
  Relation relation = Relation::kNone;
  std::uint8_t outcomes = 0;
};

// Whether a matched operator holds for an outcome.
inline bool HoldsFor(Operator op, unsigned outcome) noexcept {
  return ((op.outcomes >> outcome) & 1U) != 0;
}

// A family's operator table made ready for matching: each entry is placed
// in one of 16 slots by its first byte plus its second times a multiplier
// found at compile time so that no two entries share a slot, with its key
// beside its relation and outcomes; a token costs an add, one load and one
// compare.  A token matches only the entry of exactly its length and bytes
// (no trimming, folding or prefixes): the slot's key must equal the
// token's first two bytes, and no third may follow.  Since the tokens of a
// table differ, at most one entry matches.
class OperatorTable {
 public:
  template <std::size_t N>
  constexpr explicit OperatorTable(const std::array<OperatorEntry, N>& entries) {
    static_assert(N < kSlots);
    // The smallest odd multiplier that gives every entry a slot of its own
    // (1 for both tables: a plain add).
    for (std::uint32_t candidate = 1;; candidate += 2) {
      multiplier_ = candidate;
      if (SlotsDiffer(entries)) break;
    }
    for (const OperatorEntry& entry : entries) {
      const std::uint32_t key = TokenKey(entry.token);
      slots_[SlotOf(key & 0xFFU, key >> 8)] = Pack(key, entry.relation);
    }
  }

  // Whether the entries are a valid table and each of them kept a slot of
  // its own (no two share one).
  template <std::size_t N>
  [[nodiscard]] constexpr bool Holds(const std::array<OperatorEntry, N>& entries) const {
    return IsValidOperatorTable(entries) && SlotsDiffer(entries) &&
           std::ranges::all_of(entries, [this](const OperatorEntry& entry) {
             const std::uint32_t key = TokenKey(entry.token);
             return slots_[SlotOf(key & 0xFFU, key >> 8)] == Pack(key, entry.relation);
           });
  }

  // The operator the token names, or kNone.  Reads at most
  // kMaxTokenLength + 1 bytes and never a byte past the first NUL.  The
  // one branch is on the empty token, which no query passes but by
  // mistake, so it is always predicted; past it the second byte exists and
  // is read at once, and the third is read where the second is not NUL,
  // else the second (NUL) again.  No other branch depends on the token's
  // bytes, so a mix of operators costs no mispredicted branches.
  [[nodiscard]] Operator Match(const char* token) const noexcept {
    static_assert(kMaxTokenLength == 2);
    if (token == nullptr) return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(token);
    const std::uint32_t byte0 = bytes[0];
    if (byte0 == 0) return {};
    const std::uint32_t byte1 = bytes[1];
    const std::uint32_t byte2 = bytes[1 + static_cast<unsigned>(byte1 != 0)];
    return MatchBytes(byte0, byte1, byte2);
  }

  // The same for a token given by its length: one longer than every entry,
  // or of two bytes with a NUL among them (which would make it alias a
  // shorter token: "=" and NUL is no "="), matches nothing.
  [[nodiscard]] Operator Match(std::string_view token) const noexcept {
    static_assert(kMaxTokenLength == 2);
    if (token.empty() || token.size() > kMaxTokenLength) return {};
    const std::uint32_t byte0 = static_cast<unsigned char>(token[0]);
    const std::uint32_t byte1 = token.size() == 2 ? static_cast<unsigned char>(token[1]) : 0U;
    if (token.size() == 2 && (byte0 == 0 || byte1 == 0)) return {};
    return MatchBytes(byte0, byte1, 0);
  }

 private:
  // A slot: the key in the low 16 bits, then the relation, then its outcomes.
  static constexpr std::uint32_t Pack(std::uint32_t key, Relation relation) {
    return key | std::uint32_t{static_cast<std::uint8_t>(relation)} << 16 |
           std::uint32_t{OutcomesOf(relation)} << 24;
  }

  // The slot of the first two bytes, and all of it where its key is theirs
  // and no third byte follows, else nothing: a select, not a branch.
  [[nodiscard]] Operator MatchBytes(std::uint32_t byte0, std::uint32_t byte1,
                                    std::uint32_t byte2) const noexcept {
    const std::uint32_t slot = slots_[SlotOf(byte0, byte1)];
    const std::uint32_t differs = ((slot & 0xFFFFU) ^ (byte0 | byte1 << 8)) | byte2;
    const std::uint32_t matched = differs == 0 ? slot : 0;
    return {static_cast<Relation>((matched >> 16) & 0xFFU),
            static_cast<std::uint8_t>(matched >> 24)};
  }

  template <std::size_t N>
  [[nodiscard]] constexpr bool SlotsDiffer(const std::array<OperatorEntry, N>& entries) const {
    for (std::size_t i = 0; i < N; ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        const std::uint32_t a = TokenKey(entries[i].token);
        const std::uint32_t b = TokenKey(entries[j].token);
        if (SlotOf(a & 0xFFU, a >> 8) == SlotOf(b & 0xFFU, b >> 8)) return false;
      }
    }
    return true;
  }

  static constexpr unsigned kSlotBits = 4;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  [[nodiscard]] constexpr std::size_t SlotOf(std::uint32_t byte0, std::uint32_t byte1) const {
    return static_cast<std::size_t>((byte0 + byte1 * multiplier_) & (kSlots - 1));
  }
  std::uint32_t multiplier_ = 0;
  std::array<std::uint32_t, kSlots> slots_{};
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

// Compares two values of a totally ordered type without a branch:
// kLeftLess, kBothEqual or kLeftGreater.
template <typename T>
inline unsigned CompareOrdered(const T& left, const T& right) noexcept {
  return static_cast<unsigned>(right < left) + static_cast<unsigned>(!(left < right));
}

// Evaluates an operator on two values of a totally ordered type.
template <typename T>
inline bool EvaluateOrder(Operator op, const T& left, const T& right) noexcept {
  return HoldsFor(op, CompareOrdered(left, right));
}

}  // namespace morvane

#endif  // MORVANE_OPERATORS_HPP
