// legacy_module.cpp - the nine entry points of the legacy module (morvane.so,
// morvane.dll), as DECLARE EXTERNAL FUNCTION declares them, and how they
// read their pointer arguments:
//   - a string operand or operator is NUL-terminated;
//   - a null pointer is a NULL under kPointer (null_rules.hpp): a string
//     operand reads as '', a null operator matches nothing, a null numeric
//     or timestamp operand makes the condition false, a chosen number is
//     +0.0;
//   - a string or timestamp result is the very pointer passed as argument 4
//     or 5, never read or copied, so a null one is NULL; a numeric result
//     is the double behind the chosen pointer, by value;
//   - the argument not chosen is never read, nothing is ever written.
// Each entry point matches its operator token once, in the C string's form,
// and hands the relation to the family's comparator.
#include <cstdint>
#include <cstring>

#include "comparators.hpp"
#include "morvane.h"
#include "null_rules.hpp"
#include "operators.hpp"

namespace morvane {
namespace {

// What a null pointer does here: every argument is under kPointer.
constexpr NullEffect OnNull(NullPlace place, Kind kind) {
  return NullEffectOf(NullRule::kPointer, place, kind);
}
// A null operator is the empty token, which matches nothing.
static_assert(OnNull(NullPlace::kOperator, Kind::kString) == NullEffect::kConditionFalse);
// A pointer result hands the chosen pointer back: a null one is NULL.
static_assert(OnNull(NullPlace::kChosen, Kind::kString) == NullEffect::kNull &&
              OnNull(NullPlace::kChosen, Kind::kTimestamp) == NullEffect::kNull);

// A string operand: a null one reads as its stand-in, '', or decides the
// condition by itself (`present` turns false).
const char* StringOperand(const char* value, bool& present) noexcept {
  if (value != nullptr) return value;
  if constexpr (OnNull(NullPlace::kOperand, Kind::kString) == NullEffect::kConditionFalse) {
    present = false;
  }
  return "";
}

// Whether a numeric or timestamp operand's null pointers decide the
// condition by themselves; the other choice would need a stand-in read in
// their place.
template <Kind kind>
bool NullOperandsDecide(const void* left, const void* right) noexcept {
  static_assert(OnNull(NullPlace::kOperand, kind) == NullEffect::kConditionFalse);
  return left == nullptr || right == nullptr;
}

// The 8 bytes of a double as a plain copy of the bits: moving a signalling
// NaN through the floating-point unit would raise a flag.
double ReadDouble(const double* value) noexcept {
  std::uint64_t bits = 0;
  std::memcpy(&bits, value, sizeof bits);
  return std::bit_cast<double>(bits);
}

bool StringCondition(const char* left, const char* op, const char* right) noexcept {
  bool present = true;
  const char* left_value = StringOperand(left, present);
  const char* right_value = StringOperand(right, present);
  return present && CompareStrings(kStringOperators.Match(op), left_value, right_value);
}

bool NumberCondition(const double* left, const char* op, const double* right) noexcept {
  if (NullOperandsDecide<Kind::kNumber>(left, right)) return false;
  return CompareNumbers(kOrderOperators.Match(op), ReadDouble(left), ReadDouble(right));
}

std::int64_t Seconds(const ISC_TIMESTAMP& timestamp) noexcept {
  return TimestampSeconds(timestamp.timestamp_date, timestamp.timestamp_time);
}

bool TimestampCondition(const ISC_TIMESTAMP* left, const char* op,
                        const ISC_TIMESTAMP* right) noexcept {
  if (NullOperandsDecide<Kind::kTimestamp>(left, right)) return false;
  return CompareTimestamps(kOrderOperators.Match(op), Seconds(*left), Seconds(*right));
}

template <typename T>
const T* Choose(bool holds, const T* then_value, const T* else_value) noexcept {
  return holds ? then_value : else_value;
}

// A chosen null number: +0.0, its stand-in (a double returned by value
// cannot be NULL).
double ChooseNumber(bool holds, const double* then_value, const double* else_value) noexcept {
  static_assert(OnNull(NullPlace::kChosen, Kind::kNumber) == NullEffect::kStandIn);
  const double* chosen = holds ? then_value : else_value;
  return chosen != nullptr ? ReadDouble(chosen) : 0.0;
}

}  // namespace
}  // namespace morvane

using morvane::Choose;
using morvane::ChooseNumber;
using morvane::NumberCondition;
using morvane::StringCondition;
using morvane::TimestampCondition;

extern "C" {

// DECLARE EXTERNAL FUNCTION IF_SS
//   CSTRING(8191) NULL, CSTRING(255) NULL, CSTRING(8191) NULL, CSTRING(8191) NULL, CSTRING(8191)
//   NULL RETURNS CSTRING(8191) ENTRY_POINT 'IF_SS' MODULE_NAME 'morvane';
MORVANE_API const char* MORVANE_CALL IF_SS(const char* left, const char* op, const char* right,
                                           const char* then_value, const char* else_value) {
  return Choose(StringCondition(left, op, right), then_value, else_value);
}

// DECLARE EXTERNAL FUNCTION IF_SN
//   CSTRING(8191) NULL, CSTRING(255) NULL, CSTRING(8191) NULL, DOUBLE PRECISION NULL, DOUBLE
//   PRECISION NULL RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_SN' MODULE_NAME 'morvane';
MORVANE_API double MORVANE_CALL IF_SN(const char* left, const char* op, const char* right,
                                      const double* then_value, const double* else_value) {
  return ChooseNumber(StringCondition(left, op, right), then_value, else_value);
}

// DECLARE EXTERNAL FUNCTION IF_ST
//   CSTRING(8191) NULL, CSTRING(255) NULL, CSTRING(8191) NULL, TIMESTAMP NULL, TIMESTAMP NULL
//   RETURNS TIMESTAMP ENTRY_POINT 'IF_ST' MODULE_NAME 'morvane';
MORVANE_API const ISC_TIMESTAMP* MORVANE_CALL IF_ST(const char* left, const char* op,
                                                    const char* right,
                                                    const ISC_TIMESTAMP* then_value,
                                                    const ISC_TIMESTAMP* else_value) {
  return Choose(StringCondition(left, op, right), then_value, else_value);
}

// DECLARE EXTERNAL FUNCTION IF_NS
//   DOUBLE PRECISION NULL, CSTRING(255) NULL, DOUBLE PRECISION NULL, CSTRING(8191) NULL,
//   CSTRING(8191) NULL RETURNS CSTRING(8191) ENTRY_POINT 'IF_NS' MODULE_NAME 'morvane';
MORVANE_API const char* MORVANE_CALL IF_NS(const double* left, const char* op, const double* right,
                                           const char* then_value, const char* else_value) {
  return Choose(NumberCondition(left, op, right), then_value, else_value);
}

// DECLARE EXTERNAL FUNCTION IF_NN
//   DOUBLE PRECISION NULL, CSTRING(255) NULL, DOUBLE PRECISION NULL, DOUBLE PRECISION NULL,
//   DOUBLE PRECISION NULL RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_NN' MODULE_NAME
//   'morvane';
MORVANE_API double MORVANE_CALL IF_NN(const double* left, const char* op, const double* right,
                                      const double* then_value, const double* else_value) {
  return ChooseNumber(NumberCondition(left, op, right), then_value, else_value);
}

// DECLARE EXTERNAL FUNCTION IF_NT
//   DOUBLE PRECISION NULL, CSTRING(255) NULL, DOUBLE PRECISION NULL, TIMESTAMP NULL, TIMESTAMP NULL
//   RETURNS TIMESTAMP ENTRY_POINT 'IF_NT' MODULE_NAME 'morvane';
MORVANE_API const ISC_TIMESTAMP* MORVANE_CALL IF_NT(const double* left, const char* op,
                                                    const double* right,
                                                    const ISC_TIMESTAMP* then_value,
                                                    const ISC_TIMESTAMP* else_value) {
  return Choose(NumberCondition(left, op, right), then_value, else_value);
}

// DECLARE EXTERNAL FUNCTION IF_TS
//   TIMESTAMP NULL, CSTRING(255) NULL, TIMESTAMP NULL, CSTRING(8191) NULL, CSTRING(8191) NULL
//   RETURNS CSTRING(8191) ENTRY_POINT 'IF_TS' MODULE_NAME 'morvane';
MORVANE_API const char* MORVANE_CALL IF_TS(const ISC_TIMESTAMP* left, const char* op,
                                           const ISC_TIMESTAMP* right, const char* then_value,
                                           const char* else_value) {
  return Choose(TimestampCondition(left, op, right), then_value, else_value);
}

// DECLARE EXTERNAL FUNCTION IF_TN
//   TIMESTAMP NULL, CSTRING(255) NULL, TIMESTAMP NULL, DOUBLE PRECISION NULL, DOUBLE PRECISION NULL
//   RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_TN' MODULE_NAME 'morvane';
MORVANE_API double MORVANE_CALL IF_TN(const ISC_TIMESTAMP* left, const char* op,
                                      const ISC_TIMESTAMP* right, const double* then_value,
                                      const double* else_value) {
  return ChooseNumber(TimestampCondition(left, op, right), then_value, else_value);
}

// DECLARE EXTERNAL FUNCTION IF_TT
//   TIMESTAMP NULL, CSTRING(255) NULL, TIMESTAMP NULL, TIMESTAMP NULL, TIMESTAMP NULL
//   RETURNS TIMESTAMP ENTRY_POINT 'IF_TT' MODULE_NAME 'morvane';
MORVANE_API const ISC_TIMESTAMP* MORVANE_CALL IF_TT(const ISC_TIMESTAMP* left, const char* op,
                                                    const ISC_TIMESTAMP* right,
                                                    const ISC_TIMESTAMP* then_value,
                                                    const ISC_TIMESTAMP* else_value) {
  return Choose(TimestampCondition(left, op, right), then_value, else_value);
}

}  // extern "C"
