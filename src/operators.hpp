// operators.hpp - the operator rule that both modules share: the relations
// an operator token can name, the two token tables (the order operators of
// every kind, and the strings' table, which adds "$"), matching a token by
// its exact bytes, and where each relation holds among the outcomes of a
// comparison.  Each module matches its token once, in the form it receives
// it (a C string, or bytes and a length), and hands the operator on.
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

// A comparison's outcome is a signed 64-bit number whose sign orders the
// two values: negative where left is less, zero where they are equal,
// positive where left is greater.  A pair with no order (a NaN on either
// side) has no outcome: its comparator asks the operator instead.

// Where a relation holds, as one half-open interval of outcomes: `shift`
// added moves the interval's first outcome to 0, and the outcomes it holds
// for are then those below `end`, in unsigned 64-bit arithmetic, so that an
// interval may wrap past the largest outcome ("<>" holds everywhere but 0)
// and may be empty (kNone, which holds for none).  Any relation then holds
// for an outcome with one addition and one unsigned comparison.
struct OutcomeInterval {
  std::uint64_t shift = 0;
  std::uint64_t end = 0;
};

// Every relation is named here (no default), so that a new one fails to
// compile under -Wswitch until it is given its interval.
constexpr OutcomeInterval IntervalOf(Relation relation) {
  constexpr std::uint64_t kNegative = std::uint64_t{1} << 63;  // moves INT64_MIN to 0
  constexpr std::uint64_t kFromOne = UINT64_MAX;               // moves 1 to 0
  switch (relation) {
    case Relation::kEqual:
    case Relation::kContains: return {0, 1};  // containment's outcome is 0 where it holds
    case Relation::kNotEqual: return {kFromOne, UINT64_MAX};
    case Relation::kLess: return {kNegative, kNegative};
    case Relation::kGreater: return {kFromOne, kNegative - 1};
    case Relation::kLessOrEqual: return {kNegative, kNegative + 1};
    case Relation::kGreaterOrEqual: return {0, kNegative};
    case Relation::kNone:
    case Relation::kCount: return {};
  }
  return {};
}

constexpr bool InInterval(OutcomeInterval interval, std::int64_t outcome) {
  return static_cast<std::uint64_t>(outcome) + interval.shift < interval.end;
}

// Whether a relation holds for a pair with no order: only "<>" does.
constexpr bool HoldsUnordered(Relation relation) { return relation == Relation::kNotEqual; }

// Each relation's interval against outcomes at both ends of the range and
// around 0.
constexpr bool IntervalsHold() {
  constexpr std::array<std::int64_t, 9> kProbes{INT64_MIN, INT64_MIN + 1, -2,       -1, 0, 1,
                                                2,         INT64_MAX - 1, INT64_MAX};
  for (int number = 0; number < static_cast<int>(Relation::kCount); ++number) {
    const auto relation = static_cast<Relation>(number);
    for (const std::int64_t outcome : kProbes) {
      bool expected = false;
      switch (relation) {
        case Relation::kEqual:
        case Relation::kContains: expected = outcome == 0; break;
        case Relation::kNotEqual: expected = outcome != 0; break;
        case Relation::kLess: expected = outcome < 0; break;
        case Relation::kGreater: expected = outcome > 0; break;
        case Relation::kLessOrEqual: expected = outcome <= 0; break;
        case Relation::kGreaterOrEqual: expected = outcome >= 0; break;
        case Relation::kNone:
        case Relation::kCount: break;
      }
      if (InInterval(IntervalOf(relation), outcome) != expected) return false;
    }
  }
  return true;
}
static_assert(IntervalsHold());

// What a table's cell holds for a relation: its interval, whether it holds
// for an unordered pair, and whether it is kContains.
struct CellFields {
  OutcomeInterval interval;
  bool unordered = false;
  bool contains = false;
};

constexpr bool SameFields(const CellFields& a, const CellFields& b) {
  return a.interval.shift == b.interval.shift && a.interval.end == b.interval.end &&
         a.unordered == b.unordered && a.contains == b.contains;
}

constexpr CellFields FieldsOf(Relation relation) {
  return {IntervalOf(relation), HoldsUnordered(relation), relation == Relation::kContains};
}

// A table's cells, each its fields side by side, so that a cell is found by
// the offset of its first field and each field lies at a fixed distance
// from it.  Room for the strings' grid of 5 rows of 4 columns.
inline constexpr std::size_t kOperatorCells = 32;
enum OperatorField : std::size_t { kShift, kEnd, kUnorderedField, kContainsField, kFields };
using OperatorCells = std::array<std::uint64_t, kFields * kOperatorCells>;

// A token as matched: its table's cells and the offset of its cell, whose
// fields answer for its relation.  Small, so that it stays in registers
// across a call of strcmp, and read where it is used.
class Operator {
 public:
  constexpr Operator(const OperatorCells& cells, std::size_t cell) : cells_(&cells), cell_(cell) {}

  [[nodiscard]] constexpr bool holds(std::int64_t outcome) const noexcept {
    return InInterval({Field(kShift), Field(kEnd)}, outcome);
  }
  [[nodiscard]] constexpr bool holds_unordered() const noexcept {
    return Field(kUnorderedField) != 0;
  }
  [[nodiscard]] constexpr bool contains() const noexcept { return Field(kContainsField) != 0; }

 private:
  [[nodiscard]] constexpr std::uint64_t Field(OperatorField field) const noexcept {
    return (*cells_)[cell_ + field];
  }
  const OperatorCells* cells_;
  std::size_t cell_;
};

// A family's operator table made ready for matching: a grid of operators,
// one row for each byte that begins a token and one column for each byte
// that follows one (NUL, for a one-byte token, among them), with a first
// row and a last column for every other byte, which hold kNone.  A token's
// first byte picks its row and its second its column, each through a table
// of 256 bytes: two loads and an add, and no branch on the token's bytes.
// A cell holds the operator of the token of exactly its two bytes, or
// kNone where no token has them, so a token matches only the entry of
// exactly its length and bytes (no trimming, folding or prefixes), given
// that no third byte follows; since the tokens of a table differ, at most
// one entry matches.
class OperatorTable {
 public:
  template <std::size_t N>
  constexpr explicit OperatorTable(const std::array<OperatorEntry, N>& entries) noexcept {
    for (std::size_t cell = 0; cell < kCells; ++cell) SetCell(cell * kFields, CellFields{});
    // Row 0 and the last column are for the bytes that no token has there.
    std::size_t rows = 1;
    std::array<std::uint8_t, 256> column_of_byte{};
    std::size_t columns = 0;
    for (std::size_t byte = 0; byte < 256; ++byte) column_of_byte[byte] = kNoColumn;
    for (const OperatorEntry& entry : entries) {
      const auto first = static_cast<unsigned char>(entry.token[0]);
      const auto second = static_cast<unsigned char>(entry.token.size() > 1 ? entry.token[1] : 0);
      if (row_start_[first] == 0) row_start_[first] = static_cast<std::uint8_t>(rows++);
      if (column_of_byte[second] == kNoColumn) {
        column_of_byte[second] = static_cast<std::uint8_t>(columns++);
      }
    }
    columns_ = columns + 1;
    // Both tables hold offsets of fields: a cell's number times kFields.
    for (std::size_t byte = 0; byte < 256; ++byte) {
      row_start_[byte] = static_cast<std::uint8_t>(row_start_[byte] * columns_ * kFields);
      column_[byte] = static_cast<std::uint8_t>(
          (column_of_byte[byte] == kNoColumn ? columns : column_of_byte[byte]) * kFields);
    }
    for (const OperatorEntry& entry : entries) {
      const auto first = static_cast<unsigned char>(entry.token[0]);
      const auto second = static_cast<unsigned char>(entry.token.size() > 1 ? entry.token[1] : 0);
      SetCell(row_start_[first] + column_[second], FieldsOf(entry.relation));
    }
    for (std::size_t byte = 0; byte < 256; ++byte) third_at_[byte] = byte != 0 ? 2 : 1;
    fits_ = rows * columns_ <= kCells && IsValidOperatorTable(entries);
  }

  // Whether the entries are a valid table whose grid fits, and each pair of
  // a first and a second byte gives the operator of the token of exactly
  // those bytes, or kNone: a byte has a row of its own only where a token
  // begins with it and a column of its own only where a token has it
  // second (NUL for a one-byte token); the cells of the bytes that tokens
  // have there hold those tokens' operators or kNone; and the first row and
  // the last column hold kNone.
  template <std::size_t N>
  [[nodiscard]] constexpr bool Holds(const std::array<OperatorEntry, N>& entries) const {
    if (!fits_) return false;
    const auto first_of = [](const OperatorEntry& entry) {
      return static_cast<unsigned char>(entry.token[0]);
    };
    const auto second_of = [](const OperatorEntry& entry) {
      return static_cast<unsigned char>(entry.token.size() > 1 ? entry.token[1] : 0);
    };
    const std::size_t last_column = columns_ - 1;
    for (std::size_t byte = 0; byte < 256; ++byte) {
      bool first = false;
      bool second = false;
      for (const OperatorEntry& entry : entries) {
        first = first || first_of(entry) == byte;
        second = second || second_of(entry) == byte;
      }
      if ((row_start_[byte] != 0) != first || (column_[byte] != last_column * kFields) != second) {
        return false;
      }
    }
    for (std::size_t cell = 0; cell < kCells; ++cell) {
      const bool edge = cell < columns_ || cell % columns_ == last_column;
      if (edge && !SameFields(FieldsAt(cell * kFields), CellFields{})) return false;
    }
    const auto cell_holds = [&](const OperatorEntry& row, const OperatorEntry& column) {
      const auto* found = std::ranges::find_if(entries, [&](const OperatorEntry& entry) {
        return first_of(entry) == first_of(row) && second_of(entry) == second_of(column);
      });
      const CellFields expected = found != entries.end() ? FieldsOf(found->relation) : CellFields{};
      return SameFields(FieldsAt(CellOf(first_of(row), second_of(column))), expected);
    };
    return std::ranges::all_of(entries, [&](const OperatorEntry& row) {
      return std::ranges::all_of(
          entries, [&](const OperatorEntry& column) { return cell_holds(row, column); });
    });
  }

  // The operator the token names, or kNone.  Reads at most
  // kMaxTokenLength + 1 bytes and never a byte past the first NUL.  The
  // branches are on an empty token and on a third byte, which no query
  // passes but by mistake, so they are always predicted; past the first,
  // the second byte exists and is read at once, and the third is read
  // where the second is not NUL, else the second (NUL) again.  No other
  // branch depends on the token's bytes, so a mix of operators costs no
  // mispredicted branches.
  [[nodiscard]] Operator Match(const char* token) const noexcept {
    static_assert(kMaxTokenLength == 2);
    if (token == nullptr) return None();
    const auto* bytes = reinterpret_cast<const unsigned char*>(token);
    const std::size_t byte0 = bytes[0];
    if (byte0 == 0) return None();
    const std::size_t byte1 = bytes[1];
    if (bytes[third_at_[byte1]] != 0) [[unlikely]] {
      return None();
    }
    return At(CellOf(byte0, byte1));
  }

  // The same for a token given by its length: one longer than every entry,
  // or of two bytes with a NUL among them (which would make it alias a
  // shorter token: "=" and NUL is no "="), matches nothing.
  [[nodiscard]] Operator Match(std::string_view token) const noexcept {
    static_assert(kMaxTokenLength == 2);
    if (token.empty() || token.size() > kMaxTokenLength) return None();
    const auto byte0 = static_cast<std::uint8_t>(token[0]);
    const auto byte1 = static_cast<std::uint8_t>(token.size() == 2 ? token[1] : 0);
    if (token.size() == 2 && (byte0 == 0 || byte1 == 0)) return None();
    return At(CellOf(byte0, byte1));
  }

 private:
  static constexpr std::uint8_t kNoColumn = 0xFF;

  // Cells by the offset of their first field.
  constexpr void SetCell(std::size_t cell, const CellFields& fields) {
    fields_[cell + kShift] = fields.interval.shift;
    fields_[cell + kEnd] = fields.interval.end;
    fields_[cell + kUnorderedField] = fields.unordered ? 1 : 0;
    fields_[cell + kContainsField] = fields.contains ? 1 : 0;
  }
  [[nodiscard]] constexpr CellFields FieldsAt(std::size_t cell) const {
    return {{fields_[cell + kShift], fields_[cell + kEnd]},
            fields_[cell + kUnorderedField] != 0,
            fields_[cell + kContainsField] != 0};
  }
  [[nodiscard]] Operator At(std::size_t cell) const noexcept { return {fields_, cell}; }
  // Cell 0, of the first row, holds kNone.
  [[nodiscard]] Operator None() const noexcept { return At(0); }
  static constexpr std::size_t kCells = kOperatorCells;
  static_assert(kCells * kFields <= 256, "a cell's offset no longer fits in a byte");

  [[nodiscard]] constexpr std::size_t CellOf(std::size_t first, std::size_t second) const {
    return std::size_t{row_start_[first]} + column_[second];
  }

  // For each byte, the offset of its row's first cell, and of its column.
  std::array<std::uint8_t, 256> row_start_{};
  std::array<std::uint8_t, 256> column_{};
  // Where the third byte of a C-string token stands, by its second byte:
  // after the second where that is not NUL, else the second itself (NUL),
  // which is always there to read.  A table, so that finding it costs one
  // load.
  std::array<std::uint8_t, 256> third_at_{};
  OperatorCells fields_{};
  std::size_t columns_ = 0;
  bool fits_ = false;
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

static_assert(OperatorTable(kOrderOperatorEntries).Holds(kOrderOperatorEntries));
static_assert(OperatorTable(kStringOperatorEntries).Holds(kStringOperatorEntries));

// The tables the modules match with, built at compile time in
// operators.cpp.  Their contents are out of sight here on purpose: a call
// then keeps one offset of its token's cell, the same on every path, and
// reads the cell's fields where it uses them, rather than carrying
// constants of the kNone cell and loaded fields side by side.
extern const OperatorTable kOrderOperators;
extern const OperatorTable kStringOperators;

// The outcome of two values of a totally ordered type: -1, 0 or 1,
// without a branch.
template <typename T>
inline std::int64_t CompareOrdered(const T& left, const T& right) noexcept {
  return std::int64_t{right < left} - std::int64_t{left < right};
}

}  // namespace morvane

#endif  // MORVANE_OPERATORS_HPP
