// legacy_module.cpp - the nine entry points of the legacy module (morvane.so,
// morvane.dll), as DECLARE EXTERNAL FUNCTION declares them, and the rules
// of their pointer arguments:
//   - a string operand or operator is NUL-terminated; a null one reads as
//     the empty string (so a null operator matches nothing);
//   - a null numeric or timestamp operand makes the condition false;
//   - a string or timestamp result is the very pointer passed as argument 4
//     or 5, never read or copied; a numeric result is the double behind the
//     chosen pointer, by value, and +0.0 where that pointer is null;
//   - the argument not chosen is never read, nothing is ever written.
// Each entry point matches its operator token once, in the C string's form,
// and hands the relation to the family's comparator.
#include <cstdint>
#include <cstring>

#include "comparators.hpp"
#include "morvane.h"
#include "operators.hpp"

namespace morvane {
namespace {

const char* StringOperand(const char* value) noexcept { return value != nullptr ? value : ""; }

// The 8 bytes of a double as a plain copy of the bits: moving a signalling
// NaN through the floating-point unit would raise a flag.
double ReadDouble(const double* value) noexcept {
  std::uint64_t bits = 0;
  std::memcpy(&bits, value, sizeof bits);
  return std::bit_cast<double>(bits);
}

bool StringCondition(const char* left, const char* op, const char* right) noexcept {
  return CompareStrings(kStringOperators.Match(op), StringOperand(left), StringOperand(right));
}

bool NumberCondition(const double* left, const char* op, const double* right) noexcept {
  if (left == nullptr || right == nullptr) return false;
  return CompareNumbers(kOrderOperators.Match(op), ReadDouble(left), ReadDouble(right));
}

std::int64_t Seconds(const ISC_TIMESTAMP& timestamp) noexcept {
  return TimestampSeconds(timestamp.timestamp_date, timestamp.timestamp_time);
}

bool TimestampCondition(const ISC_TIMESTAMP* left, const char* op,
                        const ISC_TIMESTAMP* right) noexcept {
  if (left == nullptr || right == nullptr) return false;
  return CompareTimestamps(kOrderOperators.Match(op), Seconds(*left), Seconds(*right));
}

template <typename T>
const T* Choose(bool holds, const T* then_value, const T* else_value) noexcept {
  return holds ? then_value : else_value;
}

double ChooseNumber(bool holds, const double* then_value, const double* else_value) noexcept {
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
