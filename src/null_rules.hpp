// null_rules.hpp - what a NULL in one argument does, by the convention the
// argument was declared under, where it stands, and the kind of its value:
// one table for both modules.  The legacy module sees every argument under
// kPointer (a NULL argument arrives as a null pointer; one declared without
// NULL arrives as its stand-in value, which the module cannot tell apart);
// the UDR module reads each argument's convention from its declaration.
#ifndef MORVANE_NULL_RULES_HPP
#define MORVANE_NULL_RULES_HPP

#include <cstdint>

namespace morvane {

// The kinds of value a function compares or returns, by the letters of its
// name: IF_xy compares two x and returns a y.
enum class Kind : std::uint8_t { kString, kNumber, kTimestamp };

// The conventions a NULL can arrive under.
//   kSql     a real SQL NULL (functions declared by udr_declare.sql);
//   kPointer a legacy argument declared with NULL: a null pointer;
//   kValue   a legacy argument declared without NULL, which received its
//            kind's stand-in ('', 0 or 1858-11-17 00:00:00) for NULL.
enum class NullRule : std::uint8_t { kSql, kPointer, kValue };

// Where the NULL stands: the left or right value, the operator, or the
// then- or else-value that the condition chose (the value not chosen is
// never read, so its NULL does nothing).
enum class NullPlace : std::uint8_t { kOperand, kOperator, kChosen };

// What the NULL does.
//   kStandIn        it reads as its kind's stand-in: '', 0, or day 0 at
//                   00:00:00 (1858-11-17), as operand or as result;
//   kConditionFalse the condition is false: the else-value is chosen;
//   kNull           the result is NULL.
enum class NullEffect : std::uint8_t { kStandIn, kConditionFalse, kNull };

constexpr NullEffect NullEffectOf(NullRule rule, NullPlace place, Kind kind) {
  switch (place) {
    case NullPlace::kOperator:
      // No table holds the empty token, and a real NULL matches nothing.
      return NullEffect::kConditionFalse;
    case NullPlace::kOperand:
      switch (rule) {
        case NullRule::kSql: return NullEffect::kConditionFalse;
        // A null string pointer reads as ''; a null number or timestamp
        // pointer has no value to compare.
        case NullRule::kPointer:
          return kind == Kind::kString ? NullEffect::kStandIn : NullEffect::kConditionFalse;
        case NullRule::kValue: return NullEffect::kStandIn;
      }
      break;
    case NullPlace::kChosen:
      switch (rule) {
        case NullRule::kSql: return NullEffect::kNull;
        // A pointer result can be null; a number is returned by value and
        // cannot be NULL.
        case NullRule::kPointer:
          return kind == Kind::kNumber ? NullEffect::kStandIn : NullEffect::kNull;
        case NullRule::kValue: return NullEffect::kStandIn;
      }
      break;
  }
  return NullEffect::kConditionFalse;
}

// A chosen NULL never decides the condition: that is already decided.
static_assert([] {
  for (const NullRule rule : {NullRule::kSql, NullRule::kPointer, NullRule::kValue}) {
    for (const Kind kind : {Kind::kString, Kind::kNumber, Kind::kTimestamp}) {
      if (NullEffectOf(rule, NullPlace::kChosen, kind) == NullEffect::kConditionFalse) return false;
    }
  }
  return true;
}());

}  // namespace morvane

#endif  // MORVANE_NULL_RULES_HPP
