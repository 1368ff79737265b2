// udr_module.cpp - the nine conditional functions as Firebird UDR functions
// (CREATE FUNCTION ... EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR), for
// servers where legacy external functions are switched off.
//
//   CREATE FUNCTION IF_SS (left_value VARCHAR(8191) CHARACTER SET NONE,
//     op VARCHAR(255) CHARACTER SET NONE, right_value VARCHAR(8191) CHARACTER SET NONE,
//     then_value VARCHAR(8191) CHARACTER SET NONE, else_value VARCHAR(8191) CHARACTER SET NONE)
//     RETURNS VARCHAR(8191) CHARACTER SET NONE
//     EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
//   IF_SS('cd', '$', 'abcd', 'inside', 'outside')  gives 'inside'
//
// The same comparators decide as in the legacy module.  Each function takes
// its message layout from its own declaration, once per function instance:
// any VARCHAR width and character set the engine allows, read in place by
// length (a value still ends at its first NUL byte), with no copy.  A
// declaration of other types or another number of arguments fails with an
// SQL error when the function is first used.
//
// NULL: see udr_frame.hpp.  A third part of the external name,
// 'morvane_udr!IF_SS!legacy:NNVVN', makes the function answer as a legacy
// declaration with those NULL conventions did, so that a database switched
// from the legacy module keeps every answer.
#define FB_UDR_STATUS_TYPE ::Firebird::ThrowStatusWrapper
#include <firebird/UdrCppEngine.h>
#include <iberror.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "morvane.h"
#include "numbers.hpp"
#include "strings.hpp"
#include "timestamps.hpp"
#include "udr_frame.hpp"

namespace morvane::udr {

bool ReadNullRules(std::string_view entry_point, Frame& frame) noexcept {
  // The engine may pad the name with blanks.
  while (!entry_point.empty() && entry_point.back() == ' ') entry_point.remove_suffix(1);
  // 'module!entry' or 'module!entry!options': the options follow the second '!'.
  const std::size_t first = entry_point.find('!');
  const std::size_t second =
      first == std::string_view::npos ? std::string_view::npos : entry_point.find('!', first + 1);
  if (second == std::string_view::npos) return true;
  // remove_prefix, not substr: nothing here may throw, nor pull the C++
  // library's exception texts into the module.
  std::string_view options = entry_point;
  options.remove_prefix(second + 1);
  constexpr std::string_view kLegacy = "legacy:";
  if (options.size() != kLegacy.size() + frame.in.size() || !options.starts_with(kLegacy)) {
    return false;
  }
  for (std::size_t i = 0; i < frame.in.size(); ++i) {
    const char rule = options[kLegacy.size() + i];
    if (rule != 'N' && rule != 'V') return false;
    frame.in[i].rule = rule == 'N' ? NullRule::kPointer : NullRule::kValue;
  }
  frame.legacy = true;
  return true;
}

namespace {

using Firebird::FbException;
using Firebird::IMessageMetadata;
using Firebird::IRoutineMetadata;
using Firebird::ThrowStatusWrapper;

// Firebird's SQL type codes (the low bit, "nullable", cleared).
constexpr unsigned kSqlVarying = 448;
constexpr unsigned kSqlDouble = 480;
constexpr unsigned kSqlTimestamp = 510;

constexpr unsigned SqlType(Kind kind) {
  switch (kind) {
    case Kind::kString: return kSqlVarying;
    case Kind::kNumber: return kSqlDouble;
    case Kind::kTimestamp: return kSqlTimestamp;
  }
  return 0;
}

constexpr const char* SqlName(Kind kind) {
  switch (kind) {
    case Kind::kString: return "VARCHAR";
    case Kind::kNumber: return "DOUBLE PRECISION";
    case Kind::kTimestamp: return "TIMESTAMP";
  }
  return "";
}

// The text of an error raised while a function instance is made.
class ErrorText {
 public:
  ErrorText& operator<<(std::string_view part) {
    const std::size_t room = text_.size() - 1 - size_;
    const std::size_t length = part.size() < room ? part.size() : room;
    std::memcpy(text_.data() + size_, part.data(), length);
    size_ += length;
    text_[size_] = '\0';
    return *this;
  }
  [[nodiscard]] const char* c_str() const { return text_.data(); }

 private:
  std::array<char, 256> text_{};
  std::size_t size_ = 0;
};

[[noreturn]] void Fail(ThrowStatusWrapper* status, const ErrorText& text) {
  const std::array<ISC_STATUS, 5> vector{isc_arg_gds, isc_random, isc_arg_string,
                                         reinterpret_cast<ISC_STATUS>(text.c_str()), isc_arg_end};
  throw FbException(status, vector.data());
}

// Reads one field of a message, checking that it has the kind it must have.
Field ReadField(ThrowStatusWrapper* status, IMessageMetadata* message, unsigned index, Kind kind,
                const char* name, const char* role) {
  if ((message->getType(status, index) & ~1U) != SqlType(kind)) {
    Fail(status, ErrorText() << "morvane_udr: " << name << " must be declared with " << role << " "
                             << SqlName(kind));
  }
  Field field;
  field.offset = message->getOffset(status, index);
  field.null_offset = message->getNullOffset(status, index);
  field.length = message->getLength(status, index);
  return field;
}

// Reads the layout of both messages from the declaration, and the NULL
// rules from the external name.
Frame ReadFrame(ThrowStatusWrapper* status, IRoutineMetadata* metadata, const char* name,
                Kind operand, Kind result) {
  Frame frame;
  IMessageMetadata* in = metadata->getInputMetadata(status);
  IMessageMetadata* out = nullptr;
  try {
    out = metadata->getOutputMetadata(status);
    if (in->getCount(status) != 5 || out->getCount(status) != 1) {
      Fail(status, ErrorText() << "morvane_udr: " << name
                               << " must be declared with 5 arguments and one result");
    }
    static constexpr std::array<const char*, 5> kRoles{
        "argument 1 (left value) as", "argument 2 (operator) as", "argument 3 (right value) as",
        "argument 4 (then-value) as", "argument 5 (else-value) as"};
    const std::array<Kind, 5> kinds{operand, Kind::kString, operand, result, result};
    for (unsigned i = 0; i < 5; ++i) {
      frame.in[i] = ReadField(status, in, i, kinds[i], name, kRoles[i]);
    }
    frame.out = ReadField(status, out, 0, result, name, "its result as");
    if (!ReadNullRules(metadata->getEntryPoint(status), frame)) {
      Fail(status, ErrorText() << "morvane_udr: the external name of " << name
                               << " may end in '!legacy:' and five letters N or V, nothing else");
    }
  } catch (...) {
    in->release();
    if (out != nullptr) out->release();
    throw;
  }
  in->release();
  out->release();
  return frame;
}

// What an operand reads as: its value, or, for a NULL, the value its rule
// puts in its place; `present` turns false where the NULL itself decides
// (the condition is then false).
std::string_view StringOperand(const unsigned char* in, const Field& field, bool& present) {
  if (!IsNull(in, field)) return ReadText(in, field);
  if (field.rule == NullRule::kSql) present = false;
  return {};
}

double NumberOperand(const unsigned char* in, const Field& field, bool& present) {
  if (!IsNull(in, field)) return ReadNumber(in, field);
  if (field.rule != NullRule::kValue) present = false;
  return 0.0;
}

ISC_TIMESTAMP TimestampOperand(const unsigned char* in, const Field& field, bool& present) {
  if (!IsNull(in, field)) return ReadTimestamp(in, field);
  if (field.rule != NullRule::kValue) present = false;
  return ISC_TIMESTAMP{0, 0};
}

// The operator as a C string for the numeric and timestamp comparators: a
// token longer than every operator becomes one that matches nothing.
std::array<char, 3> Token(std::string_view text) {
  std::array<char, 3> bytes{};
  if (text.size() < bytes.size()) std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

template <Kind operand>
bool Condition(const Frame& frame, const unsigned char* in) {
  bool present = true;
  const std::string_view op = StringOperand(in, frame.in[1], present);
  if constexpr (operand == Kind::kString) {
    const std::string_view left = StringOperand(in, frame.in[0], present);
    const std::string_view right = StringOperand(in, frame.in[2], present);
    return present && CompareStrings(left, op, right);
  } else if constexpr (operand == Kind::kNumber) {
    const double left = NumberOperand(in, frame.in[0], present);
    const double right = NumberOperand(in, frame.in[2], present);
    return present && CompareNumbers(left, Token(op).data(), right);
  } else {
    const std::int64_t left = TimestampToSeconds(TimestampOperand(in, frame.in[0], present));
    const std::int64_t right = TimestampToSeconds(TimestampOperand(in, frame.in[2], present));
    return present && CompareTimestamps(left, Token(op).data(), right);
  }
}

[[noreturn]] void Truncated(ThrowStatusWrapper* status) {
  static constexpr std::array<ISC_STATUS, 5> kVector{isc_arg_gds, isc_arith_except, isc_arg_gds,
                                                     isc_string_truncation, isc_arg_end};
  throw FbException(status, kVector.data());
}

// Writes the chosen then- or else-value into the result, by its NULL rule.
template <Kind result>
void Choose(ThrowStatusWrapper* status, const Frame& frame, bool holds, const unsigned char* in,
            unsigned char* out) {
  const Field& chosen = frame.in[holds ? 3 : 4];
  const bool null = IsNull(in, chosen);
  if (null && (chosen.rule == NullRule::kSql ||
               (chosen.rule == NullRule::kPointer && result != Kind::kNumber))) {
    SetNull(out, frame.out, true);
    return;
  }
  SetNull(out, frame.out, false);
  unsigned char* to = out + frame.out.offset;
  if constexpr (result == Kind::kString) {
    // A legacy result was a C string and ended at its first NUL; a real
    // SQL one is the value whole.
    std::uint16_t length = 0;
    const unsigned char* from = in + chosen.offset + sizeof length;
    if (!null) {
      length = frame.legacy ? static_cast<std::uint16_t>(ReadText(in, chosen).size())
                            : ReadLength(in, chosen);
    }
    if (length > frame.out.length) Truncated(status);
    std::memcpy(to, &length, sizeof length);
    if (length != 0) std::memcpy(to + sizeof length, from, length);
  } else if constexpr (result == Kind::kNumber) {
    const double value = null ? 0.0 : ReadNumber(in, chosen);
    std::memcpy(to, &value, sizeof value);
  } else {
    const ISC_TIMESTAMP value = null ? ISC_TIMESTAMP{0, 0} : ReadTimestamp(in, chosen);
    std::memcpy(to, &value, sizeof value);
  }
}

}  // namespace
}  // namespace morvane::udr

// One UDR function: its frame, read when the engine makes the instance, and
// its body.
#define MORVANE_UDR_FUNCTION(name, operand, result)                                                \
  FB_UDR_BEGIN_FUNCTION(name)                                                                      \
  FB_UDR_CONSTRUCTOR, frame(morvane::udr::ReadFrame(status, metadata__, #name, operand, result)) { \
  }                                                                                                \
  FB_UDR_EXECUTE_FUNCTION {                                                                        \
    (void)context;                                                                                 \
    morvane::udr::Choose<result>(status, frame, morvane::udr::Condition<operand>(frame, in), in,   \
                                 out);                                                             \
  }                                                                                                \
                                                                                                   \
 private:                                                                                          \
  const morvane::udr::Frame frame;                                                                 \
  FB_UDR_END_FUNCTION

#define MORVANE_STRING morvane::udr::Kind::kString
#define MORVANE_NUMBER morvane::udr::Kind::kNumber
#define MORVANE_TIMESTAMP morvane::udr::Kind::kTimestamp

MORVANE_UDR_FUNCTION(IF_SS, MORVANE_STRING, MORVANE_STRING)
MORVANE_UDR_FUNCTION(IF_SN, MORVANE_STRING, MORVANE_NUMBER)
MORVANE_UDR_FUNCTION(IF_ST, MORVANE_STRING, MORVANE_TIMESTAMP)
MORVANE_UDR_FUNCTION(IF_NS, MORVANE_NUMBER, MORVANE_STRING)
MORVANE_UDR_FUNCTION(IF_NN, MORVANE_NUMBER, MORVANE_NUMBER)
MORVANE_UDR_FUNCTION(IF_NT, MORVANE_NUMBER, MORVANE_TIMESTAMP)
MORVANE_UDR_FUNCTION(IF_TS, MORVANE_TIMESTAMP, MORVANE_STRING)
MORVANE_UDR_FUNCTION(IF_TN, MORVANE_TIMESTAMP, MORVANE_NUMBER)
MORVANE_UDR_FUNCTION(IF_TT, MORVANE_TIMESTAMP, MORVANE_TIMESTAMP)

FB_UDR_IMPLEMENT_ENTRY_POINT
