// udr_module.cpp - the nine conditional functions as Firebird UDR functions
// (CREATE FUNCTION ... EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR), for
// servers where legacy external functions are switched off.
//
// The same comparators decide as in the legacy module; only the handling of
// values differs, because UDR values carry real NULL flags:
//   - a NULL left or right value, or a NULL operator, makes the condition
//     false;
//   - a chosen NULL then- or else-value gives NULL, numeric results too;
//   - strings are compared up to their first NUL byte, as the legacy
//     functions read them, and a string result is the chosen value whole.
//
// The message layouts must match the declarations in sql/udr_declare.sql.
#define FB_UDR_STATUS_TYPE ::Firebird::ThrowStatusWrapper
#include <firebird/UdrCppEngine.h>

#include <array>
#include <cstring>
#include <iterator>

#include "morvane.h"
#include "numbers.hpp"
#include "strings.hpp"
#include "timestamps.hpp"

namespace {

using Firebird::FbTimestamp;
using Firebird::FbVarChar;

constexpr unsigned kStringLength = 8191;   // VARCHAR(8191) CHARACTER SET NONE
constexpr unsigned kOperatorLength = 255;  // VARCHAR(255) CHARACTER SET NONE

// A buffer on the caller's stack for a NUL-terminated copy of a VARCHAR(N).
template <unsigned N>
using Buffer = std::array<char, N + 1>;

// A NUL-terminated copy of a VARCHAR value, for the comparators, which read
// up to the first NUL.
template <unsigned N>
const char* Terminated(const FbVarChar<N>& value, Buffer<N>& buffer) {
  const unsigned length = value.length < N ? value.length : N;
  std::memcpy(buffer.data(), std::data(value.str), length);
  buffer[length] = '\0';
  return buffer.data();
}

template <typename In>
bool StringCondition(const In& in) {
  if (in.leftNull || in.opNull || in.rightNull) return false;
  Buffer<kStringLength> left;
  Buffer<kOperatorLength> op;
  Buffer<kStringLength> right;
  return morvane::CompareStrings(Terminated(in.left, left), Terminated(in.op, op),
                                 Terminated(in.right, right));
}

template <typename In>
bool NumberCondition(const In& in) {
  if (in.leftNull || in.opNull || in.rightNull) return false;
  Buffer<kOperatorLength> op;
  return morvane::CompareNumbers(in.left, Terminated(in.op, op), in.right);
}

ISC_TIMESTAMP Record(const FbTimestamp& value) {
  return ISC_TIMESTAMP{value.date.value, value.time.value};
}

template <typename In>
bool TimestampCondition(const In& in) {
  if (in.leftNull || in.opNull || in.rightNull) return false;
  Buffer<kOperatorLength> op;
  return morvane::CompareTimestamps(morvane::TimestampToSeconds(Record(in.left)),
                                    Terminated(in.op, op),
                                    morvane::TimestampToSeconds(Record(in.right)));
}

// Copies a value into the result: a string only as far as its length.
template <unsigned N>
void Copy(const FbVarChar<N>& from, FbVarChar<N>& to) {
  to.length = from.length;
  std::memcpy(std::data(to.str), std::data(from.str), from.length);
}
void Copy(double from, double& to) { to = from; }
void Copy(const FbTimestamp& from, FbTimestamp& to) { to = from; }

// The chosen then- or else-value, NULL when it is NULL.
template <typename In, typename Out>
void Choose(bool holds, const In& in, Out& out) {
  const auto& value = holds ? in.then_value : in.else_value;
  out.resultNull = holds ? in.then_valueNull : in.else_valueNull;
  if (!out.resultNull) Copy(value, out.result);
}

}  // namespace

// One UDR function: its input and output messages and its body.
#define MORVANE_UDR_FUNCTION(name, operand_type, result_type, condition)                     \
  FB_UDR_BEGIN_FUNCTION(name)                                                                \
  FB_UDR_MESSAGE(InMessage,                                                                  \
                 (operand_type, left)(FB_VARCHAR(kOperatorLength), op)(operand_type, right)( \
                     result_type, then_value)(result_type, else_value));                     \
  FB_UDR_MESSAGE(OutMessage, (result_type, result));                                         \
  FB_UDR_EXECUTE_FUNCTION {                                                                  \
    (void)status;                                                                            \
    (void)context;                                                                           \
    Choose(condition(*in), *in, *out);                                                       \
  }                                                                                          \
  FB_UDR_END_FUNCTION

// The classes that Firebird's macros generate leave their message buffers to
// the engine.
// NOLINTBEGIN(cppcoreguidelines-pro-type-member-init)
#define MORVANE_STRING FB_VARCHAR(kStringLength)
#define MORVANE_NUMBER FB_DOUBLE
#define MORVANE_TIMESTAMP FB_TIMESTAMP

MORVANE_UDR_FUNCTION(IF_SS, MORVANE_STRING, MORVANE_STRING, StringCondition)
MORVANE_UDR_FUNCTION(IF_SN, MORVANE_STRING, MORVANE_NUMBER, StringCondition)
MORVANE_UDR_FUNCTION(IF_ST, MORVANE_STRING, MORVANE_TIMESTAMP, StringCondition)
MORVANE_UDR_FUNCTION(IF_NS, MORVANE_NUMBER, MORVANE_STRING, NumberCondition)
MORVANE_UDR_FUNCTION(IF_NN, MORVANE_NUMBER, MORVANE_NUMBER, NumberCondition)
MORVANE_UDR_FUNCTION(IF_NT, MORVANE_NUMBER, MORVANE_TIMESTAMP, NumberCondition)
MORVANE_UDR_FUNCTION(IF_TS, MORVANE_TIMESTAMP, MORVANE_STRING, TimestampCondition)
MORVANE_UDR_FUNCTION(IF_TN, MORVANE_TIMESTAMP, MORVANE_NUMBER, TimestampCondition)
MORVANE_UDR_FUNCTION(IF_TT, MORVANE_TIMESTAMP, MORVANE_TIMESTAMP, TimestampCondition)
// NOLINTEND(cppcoreguidelines-pro-type-member-init)

FB_UDR_IMPLEMENT_ENTRY_POINT
