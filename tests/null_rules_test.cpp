// The NULL table: the one both modules read (null_rules.hpp) against the
// rows docs/reference.md prints, and the legacy module's answers for a null
// pointer in each place by its column (the UDR module's answers under each
// convention are in udr_message_test).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "module.hpp"
#include "null_table.hpp"

namespace morvane::test {
namespace {

TEST(NullTable, EveryCellIsTheRuleTheModulesFollow) {
  const std::vector<NullTableCell> cells = NullTableCells();
  // Three conventions, each for an operand of three kinds, the operator,
  // and a chosen value of three kinds.
  EXPECT_EQ(cells.size(), 3U * 7U);
  for (const NullTableCell& cell : cells) {
    EXPECT_EQ(NullEffectOf(cell.rule, cell.place, cell.kind), cell.effect)
        << "rule " << static_cast<int>(cell.rule) << ", place " << static_cast<int>(cell.place)
        << ", kind " << static_cast<int>(cell.kind);
  }
}

#if defined(MORVANE_REFERENCE_MD)
TEST(NullTable, IsTheTableTheReferencePrints) {
  std::ifstream file(MORVANE_REFERENCE_MD);
  ASSERT_TRUE(file) << MORVANE_REFERENCE_MD;
  std::stringstream text;
  text << file.rdbuf();
  for (std::string_view row : kNullTableRows) {
    EXPECT_NE(text.str().find(std::string(row) + "\n"), std::string::npos) << row;
  }
}
#endif

// A null pointer in each place, the other arguments such that the stand-in
// in its place would make the condition hold: the table's kPointer column
// says whether the then-value or the else-value comes back.
TEST(NullTable, TheLegacyModuleAnswersAsItsColumnSays) {
  const Module& m = Morvane();
  const auto expect = [](NullPlace place, Kind kind) {
    return ExpectedNullEffect(NullRule::kPointer, place, kind);
  };
  const char* const then_s = "then";
  const char* const else_s = "else";
  const double zero = 0.0;
  const ISC_TIMESTAMP day0{0, 0};
  const auto holds_if_stand_in = [](NullEffect effect) { return effect == NullEffect::kStandIn; };

  const bool s = holds_if_stand_in(expect(NullPlace::kOperand, Kind::kString));
  EXPECT_EQ(m.IF_SS(nullptr, "=", "", then_s, else_s), s ? then_s : else_s);
  EXPECT_EQ(m.IF_SS("", "=", nullptr, then_s, else_s), s ? then_s : else_s);
  const bool n = holds_if_stand_in(expect(NullPlace::kOperand, Kind::kNumber));
  EXPECT_EQ(m.IF_NS(nullptr, "=", &zero, then_s, else_s), n ? then_s : else_s);
  EXPECT_EQ(m.IF_NS(&zero, "=", nullptr, then_s, else_s), n ? then_s : else_s);
  const bool t = holds_if_stand_in(expect(NullPlace::kOperand, Kind::kTimestamp));
  EXPECT_EQ(m.IF_TS(nullptr, "=", &day0, then_s, else_s), t ? then_s : else_s);
  EXPECT_EQ(m.IF_TS(&day0, "=", nullptr, then_s, else_s), t ? then_s : else_s);
  // A null operator: a condition that holds for the stand-in '' exists for
  // none, so only the else-value can show it.
  EXPECT_EQ(expect(NullPlace::kOperator, Kind::kString), NullEffect::kConditionFalse);
  EXPECT_EQ(m.IF_SS("", nullptr, "", then_s, else_s), else_s);

  // The chosen value null: NULL is a null pointer back; a number's stand-in
  // is +0.0.
  const double seven = 7.0;
  EXPECT_EQ(expect(NullPlace::kChosen, Kind::kString), NullEffect::kNull);
  EXPECT_EQ(m.IF_SS("a", "=", "a", nullptr, else_s), nullptr);
  EXPECT_EQ(expect(NullPlace::kChosen, Kind::kTimestamp), NullEffect::kNull);
  EXPECT_EQ(m.IF_ST("a", "=", "a", nullptr, &day0), nullptr);
  EXPECT_EQ(expect(NullPlace::kChosen, Kind::kNumber), NullEffect::kStandIn);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(m.IF_SN("a", "=", "a", nullptr, &seven)), 0U);
}

}  // namespace
}  // namespace morvane::test
