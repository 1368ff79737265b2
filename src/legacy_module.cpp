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
// Each entry point is defined from its row of the table of functions.hpp by
// one macro, which gives it its C types; it matches its operator token once,
// in the C string's form, and hands the relation to the family's comparator.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "comparators.hpp"
#include "functions.hpp"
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

// How a value of each kind is passed: by pointer, and a numeric result by
// value.
template <Kind kind>
struct Passed;
template <>
struct Passed<Kind::kString> {
  using Argument = const char*;
  using Result = const char*;
};
template <>
struct Passed<Kind::kNumber> {
  using Argument = const double*;
  using Result = double;
};
template <>
struct Passed<Kind::kTimestamp> {
  using Argument = const ISC_TIMESTAMP*;
  using Result = const ISC_TIMESTAMP*;
};

// One row of the table (functions.hpp) as a legacy function: its C types
// and its body.
template <std::size_t index>
struct LegacyFunction {
  static_assert(index < kFunctions.size(), "no function of that name in functions.hpp");
  static constexpr Kind kOperand = kFunctions[index].operand;
  static constexpr Kind kResult = kFunctions[index].result;
  using Operand = typename Passed<kOperand>::Argument;
  using Value = typename Passed<kResult>::Argument;
  using Result = typename Passed<kResult>::Result;

  static Result Call(Operand left, const char* op, Operand right, Value then_value,
                     Value else_value) noexcept {
    bool holds = false;
    if constexpr (kOperand == Kind::kString) {
      holds = StringCondition(left, op, right);
    } else if constexpr (kOperand == Kind::kNumber) {
      holds = NumberCondition(left, op, right);
    } else {
      holds = TimestampCondition(left, op, right);
    }
    if constexpr (kResult == Kind::kNumber) {
      return ChooseNumber(holds, then_value, else_value);
    } else {
      return Choose(holds, then_value, else_value);
    }
  }
};

}  // namespace
}  // namespace morvane

// Defines the exported entry point NAME from its row of the table.  The
// definition must agree with morvane.h's declaration of NAME, or the two C
// functions of one name fail to compile.
#define MORVANE_LEGACY_FUNCTION(NAME)                                                          \
  MORVANE_API morvane::LegacyFunction<morvane::IndexOf(#NAME)>::Result MORVANE_CALL NAME(      \
      morvane::LegacyFunction<morvane::IndexOf(#NAME)>::Operand left, const char* op,          \
      morvane::LegacyFunction<morvane::IndexOf(#NAME)>::Operand right,                         \
      morvane::LegacyFunction<morvane::IndexOf(#NAME)>::Value then_value,                      \
      morvane::LegacyFunction<morvane::IndexOf(#NAME)>::Value else_value) {                    \
    return morvane::LegacyFunction<morvane::IndexOf(#NAME)>::Call(left, op, right, then_value, \
                                                                  else_value);                 \
  }

extern "C" {

// DECLARE EXTERNAL FUNCTION IF_SS
//   CSTRING(8191) NULL, CSTRING(255) NULL, CSTRING(8191) NULL, CSTRING(8191) NULL, CSTRING(8191)
//   NULL RETURNS CSTRING(8191) ENTRY_POINT 'IF_SS' MODULE_NAME 'morvane';
MORVANE_LEGACY_FUNCTION(IF_SS)

// DECLARE EXTERNAL FUNCTION IF_SN
//   CSTRING(8191) NULL, CSTRING(255) NULL, CSTRING(8191) NULL, DOUBLE PRECISION NULL, DOUBLE
//   PRECISION NULL RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_SN' MODULE_NAME 'morvane';
MORVANE_LEGACY_FUNCTION(IF_SN)

// DECLARE EXTERNAL FUNCTION IF_ST
//   CSTRING(8191) NULL, CSTRING(255) NULL, CSTRING(8191) NULL, TIMESTAMP NULL, TIMESTAMP NULL
//   RETURNS TIMESTAMP ENTRY_POINT 'IF_ST' MODULE_NAME 'morvane';
MORVANE_LEGACY_FUNCTION(IF_ST)

// DECLARE EXTERNAL FUNCTION IF_NS
//   DOUBLE PRECISION NULL, CSTRING(255) NULL, DOUBLE PRECISION NULL, CSTRING(8191) NULL,
//   CSTRING(8191) NULL RETURNS CSTRING(8191) ENTRY_POINT 'IF_NS' MODULE_NAME 'morvane';
MORVANE_LEGACY_FUNCTION(IF_NS)

// DECLARE EXTERNAL FUNCTION IF_NN
//   DOUBLE PRECISION NULL, CSTRING(255) NULL, DOUBLE PRECISION NULL, DOUBLE PRECISION NULL,
//   DOUBLE PRECISION NULL RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_NN' MODULE_NAME
//   'morvane';
MORVANE_LEGACY_FUNCTION(IF_NN)

// DECLARE EXTERNAL FUNCTION IF_NT
//   DOUBLE PRECISION NULL, CSTRING(255) NULL, DOUBLE PRECISION NULL, TIMESTAMP NULL, TIMESTAMP NULL
//   RETURNS TIMESTAMP ENTRY_POINT 'IF_NT' MODULE_NAME 'morvane';
MORVANE_LEGACY_FUNCTION(IF_NT)

// DECLARE EXTERNAL FUNCTION IF_TS
//   TIMESTAMP NULL, CSTRING(255) NULL, TIMESTAMP NULL, CSTRING(8191) NULL, CSTRING(8191) NULL
//   RETURNS CSTRING(8191) ENTRY_POINT 'IF_TS' MODULE_NAME 'morvane';
MORVANE_LEGACY_FUNCTION(IF_TS)

// DECLARE EXTERNAL FUNCTION IF_TN
//   TIMESTAMP NULL, CSTRING(255) NULL, TIMESTAMP NULL, DOUBLE PRECISION NULL, DOUBLE PRECISION NULL
//   RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IF_TN' MODULE_NAME 'morvane';
MORVANE_LEGACY_FUNCTION(IF_TN)

// DECLARE EXTERNAL FUNCTION IF_TT
//   TIMESTAMP NULL, CSTRING(255) NULL, TIMESTAMP NULL, TIMESTAMP NULL, TIMESTAMP NULL
//   RETURNS TIMESTAMP ENTRY_POINT 'IF_TT' MODULE_NAME 'morvane';
MORVANE_LEGACY_FUNCTION(IF_TT)

}  // extern "C"
