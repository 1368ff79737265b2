// The NULL table as docs/reference.md prints it, row by row, and what each of
// its cells says a NULL does: the expectation both modules are held to.
#ifndef MORVANE_TEST_NULL_TABLE_HPP
#define MORVANE_TEST_NULL_TABLE_HPP

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "null_rules.hpp"

namespace morvane::test {

// Copied from docs/reference.md's NULL section as they stand there.
inline constexpr std::string_view kNullTableRows[] = {
    "| a string left or right value | reads as `''` | reads as `''` | the condition is false: the "
    "else-value |",
    "| a numeric or timestamp left or right value | the condition is false | reads as `0` or "
    "1858-11-17 00:00:00 | the condition is false |",
    "| the operator | matches nothing: the else-value | matches nothing: the else-value | matches "
    "nothing: the else-value |",
    "| the chosen value, string result | NULL | `''` | NULL |",
    "| the chosen value, timestamp result | NULL | 1858-11-17 00:00:00 | NULL |",
    "| the chosen value, numeric result | 0 (a legacy function cannot return NULL by value) | 0 | "
    "NULL |",
};

// The table's columns after the first, left to right.
inline constexpr std::array<NullRule, 3> kNullTableColumns{NullRule::kPointer, NullRule::kValue,
                                                           NullRule::kSql};

struct NullTableCell {
  NullRule rule;
  NullPlace place;
  Kind kind;
  NullEffect effect;
};

// Every cell of the rows, one a kind; a label or cell text the table does
// not use fails the calling test.
inline std::vector<NullTableCell> NullTableCells() {
  struct Label {
    std::string_view text;
    NullPlace place;
    std::vector<Kind> kinds;
  };
  const Label labels[] = {
      {"a string left or right value", NullPlace::kOperand, {Kind::kString}},
      {"a numeric or timestamp left or right value",
       NullPlace::kOperand,
       {Kind::kNumber, Kind::kTimestamp}},
      {"the operator", NullPlace::kOperator, {Kind::kString}},
      {"the chosen value, string result", NullPlace::kChosen, {Kind::kString}},
      {"the chosen value, timestamp result", NullPlace::kChosen, {Kind::kTimestamp}},
      {"the chosen value, numeric result", NullPlace::kChosen, {Kind::kNumber}},
  };
  struct Phrase {
    std::string_view text;
    NullEffect effect;
  };
  const Phrase phrases[] = {
      {"reads as `''`", NullEffect::kStandIn},
      {"reads as `0` or 1858-11-17 00:00:00", NullEffect::kStandIn},
      {"`''`", NullEffect::kStandIn},
      {"1858-11-17 00:00:00", NullEffect::kStandIn},
      {"0", NullEffect::kStandIn},
      {"0 (a legacy function cannot return NULL by value)", NullEffect::kStandIn},
      {"the condition is false", NullEffect::kConditionFalse},
      {"the condition is false: the else-value", NullEffect::kConditionFalse},
      {"matches nothing: the else-value", NullEffect::kConditionFalse},
      {"NULL", NullEffect::kNull},
  };
  std::vector<NullTableCell> cells;
  for (std::string_view row : kNullTableRows) {
    std::vector<std::string> parts;
    for (std::size_t at = 1; at < row.size();) {
      const std::size_t bar = row.find('|', at);
      std::string_view part = row.substr(at, bar - at);
      parts.emplace_back(part.substr(1, part.size() - 2));
      at = bar + 1;
    }
    if (parts.size() != 1 + kNullTableColumns.size()) {
      ADD_FAILURE() << "not a row of four cells: " << row;
      continue;
    }
    const Label* label = nullptr;
    for (const Label& l : labels) {
      if (l.text == parts[0]) label = &l;
    }
    if (label == nullptr) {
      ADD_FAILURE() << "no such row: " << parts[0];
      continue;
    }
    for (std::size_t column = 0; column < kNullTableColumns.size(); ++column) {
      const Phrase* phrase = nullptr;
      for (const Phrase& p : phrases) {
        if (p.text == parts[column + 1]) phrase = &p;
      }
      if (phrase == nullptr) {
        ADD_FAILURE() << "no such cell: " << parts[column + 1];
        continue;
      }
      for (Kind kind : label->kinds) {
        cells.push_back({kNullTableColumns[column], label->place, kind, phrase->effect});
      }
    }
  }
  return cells;
}

// What the table says a NULL does under `rule` at `place` for `kind`.
inline NullEffect ExpectedNullEffect(NullRule rule, NullPlace place, Kind kind) {
  for (const NullTableCell& cell : NullTableCells()) {
    if (cell.rule == rule && cell.place == place && cell.kind == kind) return cell.effect;
  }
  ADD_FAILURE() << "the table has no cell for this NULL";
  return NullEffect::kConditionFalse;
}

}  // namespace morvane::test

#endif  // MORVANE_TEST_NULL_TABLE_HPP
