// udr_message.cpp - reading a UDR function's declaration into its frame,
// and one call on the engine's message bytes.
#include "udr_message.hpp"

#include <bit>
#include <cstring>

#include "comparators.hpp"
#include "ieee_double.hpp"
#include "operators.hpp"

namespace morvane::udr {

// Turns the declaration of a UDR function into a Frame, then answers calls from raw message bytes
// through that Frame alone. ReadFrame has to succeed first, because Call trusts the offsets,
// lengths and kinds it checked and tests none of them again. Within a call, Condition reads the
// operator and two operands and yields a truth value, which picks the one argument that Call
// copies to the result. NULL handling is settled ahead in each field's on_null, so a call only
// looks it up.
ErrorText& ErrorText::operator<<(std::string_view part) noexcept {
  // One byte stays reserved for the closing NUL. With 300 of the 320 bytes used, 19 remain; a
  // longer part is cut there, and later parts then add nothing.
  const std::size_t room = text_.size() - 1 - size_;
  const std::size_t length = part.size() < room ? part.size() : room;
  std::memcpy(text_.data() + size_, part.data(), length);
  size_ += length;
  text_[size_] = '\0';
  return *this;
}

ErrorText& ErrorText::operator<<(unsigned number) noexcept {
  // Ten digits hold the largest 32-bit value, 4294967295. They come out lowest first, so 205 is
  // stored as '5', '0', '2' and turned round below; the do-while makes 0 give one digit rather
  // than none.
  std::array<char, 10> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0 && count < digits.size());
  std::array<char, 10> text{};
  for (std::size_t i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
  return *this << std::string_view(text.data(), count);
}

namespace {

constexpr unsigned SqlType(Kind kind) {
  switch (kind) {
    case Kind::kString: return kSqlVarying;
    case Kind::kNumber: return kSqlDouble;
    case Kind::kTimestamp: return kSqlTimestamp;
  }
  // Reached only for a value outside the enumeration; 0 equals none of the three type codes.
  return 0;
}

constexpr std::string_view SqlName(Kind kind) {
  switch (kind) {
    case Kind::kString: return "VARCHAR";
    case Kind::kNumber: return "DOUBLE PRECISION";
    case Kind::kTimestamp: return "TIMESTAMP";
  }
  return "";
}

// Indexed like the kinds and declared arrays in ReadFrame: 0 to 4 are the arguments, 5 the result.
// The three orders must stay in step, or an error names the wrong field.
constexpr std::array<std::string_view, 6> kRoles{
    "argument 1 (left value)", "argument 2 (operator)",   "argument 3 (right value)",
    "argument 4 (then-value)", "argument 5 (else-value)", "its result"};

// Two string fields go together unless each has a character set of its
// own and the two differ: NONE and OCTETS take any bytes.
bool SameCharSet(const Declared& a, const Declared& b) {
  const auto raw = [](unsigned charset) {
    return charset == kCharSetNone || charset == kCharSetOctets;
  };
  return raw(a.charset) || raw(b.charset) || a.charset == b.charset;
}

// The roles of the fields whose values meet (compared with each other, or
// one handed back as the other): the operands, and the then-value, the
// else-value and the result.
constexpr std::array<std::array<unsigned, 2>, 4> kMeetings{{{0, 2}, {3, 5}, {4, 5}, {3, 4}}};

}  // namespace

bool ReadNullRules(std::string_view entry_point, Frame& frame) noexcept {
  // The engine may pad the name with blanks.
  while (!entry_point.empty() && entry_point.back() == ' ') entry_point.remove_suffix(1);
  // 'module!entry' or 'module!entry!options': the options follow the second '!'.
  const std::size_t first = entry_point.find('!');
  // In 'morvane_udr!IF_SS!legacy:NNVVN' the first '!' is at 11 and the second at 17, so the
  // options are the 12 characters from 18 on.
  const std::size_t second =
      first == std::string_view::npos ? std::string_view::npos : entry_point.find('!', first + 1);
  // Without a third part nothing is written, so the rules stay as the caller initialised them.
  if (second == std::string_view::npos) return true;
  std::string_view options = entry_point;
  options.remove_prefix(second + 1);
  constexpr std::string_view kLegacy = "legacy:";
  // The exact size, 7 + 5 here, is what keeps the letter index below in range. A name that ends in
  // a bare second '!' has empty options and fails here.
  if (options.size() != kLegacy.size() + frame.in.size() || !options.starts_with(kLegacy)) {
    return false;
  }
  for (std::size_t i = 0; i < frame.in.size(); ++i) {
    const char rule = options[kLegacy.size() + i];
    // A bad letter may follow rules already stored, so after false the frame is not to be used.
    // The legacy flag is set only once all five letters have passed.
    if (rule != 'N' && rule != 'V') return false;
    frame.in[i].rule = rule == 'N' ? NullRule::kPointer : NullRule::kValue;
  }
  frame.legacy = true;
  return true;
}

bool ReadFrame(const Declaration& declaration, const Signature& signature, Frame& frame,
               ErrorText& error) noexcept {
  // ReadNullRules leaves the defaults alone for a plain name, so a reused frame would otherwise
  // keep its earlier rules.
  frame = Frame{};
  if (declaration.in_count != 5 || declaration.out_count != 1) {
    error << "morvane_udr: " << signature.name
          << " must be declared with 5 arguments and one result";
    return false;
  }
  // The kind expected at each position. For a timestamp operand and a number result this is
  // timestamp, string, timestamp, number, number, number: the operator is a string whatever the
  // signature.
  const std::array<Kind, 6> kinds{signature.operand, Kind::kString,    signature.operand,
                                  signature.result,  signature.result, signature.result};
  std::array<const Declared*, 6> declared{};
  for (unsigned i = 0; i < 5; ++i) declared[i] = &declaration.in[i];
  declared[5] = &declaration.out;
  for (unsigned i = 0; i < 6; ++i) {
    // Clearing the low bit lets nullable and non-nullable declarations both pass: 449 and 448 each
    // count as a VARCHAR.
    if ((declared[i]->type & ~1U) != SqlType(kinds[i])) {
      error << "morvane_udr: " << signature.name << " must be declared with " << kRoles[i] << " as "
            << SqlName(kinds[i]);
      return false;
    }
  }
  if (!ReadNullRules(declaration.entry_point, frame)) {
    error << "morvane_udr: the external name of " << signature.name
          << " may end in '!legacy:' and five letters N or V, nothing else";
    return false;
  }
  // This has to follow ReadNullRules, which sets the legacy flag.
  if (!frame.legacy) {
    // The then/else pair needs its own check, since going together does not carry over: two
    // different character sets each go with a NONE result, yet not with each other. The operator
    // is in no pair, so its character set is free.
    for (const auto& [a, b] : kMeetings) {
      if (kinds[a] == Kind::kString && kinds[b] == Kind::kString &&
          !SameCharSet(*declared[a], *declared[b])) {
        error << "morvane_udr: " << signature.name << " must declare " << kRoles[a] << " and "
              << kRoles[b] << " in the same character set (NONE or OCTETS go with any)";
        return false;
      }
    }
  }
  constexpr std::array<NullPlace, 5> kPlaces{NullPlace::kOperand, NullPlace::kOperator,
                                             NullPlace::kOperand, NullPlace::kChosen,
                                             NullPlace::kChosen};
  for (unsigned i = 0; i < 5; ++i) {
    // Derived from the rule, so it must come after ReadNullRules has stored the letters.
    frame.in[i].on_null = NullEffectOf(frame.in[i].rule, kPlaces[i], kinds[i]);
  }
  for (unsigned i = 0; i < 6; ++i) {
    Field* field = i < 5 ? &frame.in[i] : &frame.out;
    field->offset = declared[i]->offset;
    field->null_offset = declared[i]->null_offset;
    field->length = declared[i]->length;
    // Only OCTETS fields outside legacy mode keep bytes after a NUL. The flag matters to ReadText
    // alone, so its value for numbers and timestamps has no effect.
    field->ends_at_nul = frame.legacy || declared[i]->charset != kCharSetOctets;
  }
  return true;
}

namespace {

bool IsNull(const unsigned char* message, const Field& field) noexcept {
  std::int16_t flag = 0;
  // The flag is copied out because a message offset need not suit the alignment of the type. Any
  // nonzero flag counts as NULL.
  std::memcpy(&flag, message + field.null_offset, sizeof flag);
  return flag != 0;
}

void SetNull(unsigned char* message, const Field& field, bool null) noexcept {
  const std::int16_t flag = null ? -1 : 0;
  std::memcpy(message + field.null_offset, &flag, sizeof flag);
}

double ReadNumber(const unsigned char* message, const Field& field) noexcept {
  double value = 0;
  std::memcpy(&value, message + field.offset, sizeof value);
  return value;
}

// The default, day 0 and time 0, is 1858-11-17 00:00:00, the value that stands in for a NULL
// timestamp.
struct Timestamp {
  std::int32_t date = 0;
  std::uint32_t time = 0;
};

Timestamp ReadTimestamp(const unsigned char* message, const Field& field) noexcept {
  Timestamp value;
  std::memcpy(&value.date, message + field.offset, sizeof value.date);
  std::memcpy(&value.time, message + field.offset + sizeof value.date, sizeof value.time);
  return value;
}

// What an operand reads as: its value, or, for a NULL, its stand-in;
// `present` turns false where the NULL itself decides (the condition is
// then false).
std::string_view StringOperand(const unsigned char* in, const Field& field, bool& present) {
  if (!IsNull(in, field)) return ReadText(in, field);
  if (field.on_null == NullEffect::kConditionFalse) present = false;
  return {};
}

double NumberOperand(const unsigned char* in, const Field& field, bool& present) {
  if (!IsNull(in, field)) return ReadNumber(in, field);
  if (field.on_null == NullEffect::kConditionFalse) present = false;
  return 0.0;
}

std::int64_t TimestampOperand(const unsigned char* in, const Field& field, bool& present) {
  Timestamp value;
  if (!IsNull(in, field)) {
    value = ReadTimestamp(in, field);
  } else if (field.on_null == NullEffect::kConditionFalse) {
    present = false;
  }
  return TimestampSeconds(value.date, value.time);
}

template <Kind operand>
bool Condition(const Frame& frame, const unsigned char* in) {
  // All three values are read before `present` is tested, so a NULL that decides makes the
  // condition false whatever the comparison would give. A NULL operator that does not decide is
  // matched as an empty token.
  bool present = true;
  // The operator by its bytes and length, matched once here.
  const std::string_view op = StringOperand(in, frame.in[1], present);
  if constexpr (operand == Kind::kString) {
    const Operator matched = kStringOperators.Match(op);
    const std::string_view left = StringOperand(in, frame.in[0], present);
    const std::string_view right = StringOperand(in, frame.in[2], present);
    return present && CompareStrings(matched, left, right);
  } else if constexpr (operand == Kind::kNumber) {
    const Operator matched = kOrderOperators.Match(op);
    const double left = NumberOperand(in, frame.in[0], present);
    const double right = NumberOperand(in, frame.in[2], present);
    return present && CompareNumbers(matched, left, right);
  } else {
    const Operator matched = kOrderOperators.Match(op);
    const std::int64_t left = TimestampOperand(in, frame.in[0], present);
    const std::int64_t right = TimestampOperand(in, frame.in[2], present);
    return present && CompareTimestamps(matched, left, right);
  }
}

// A VARCHAR value's length, never more than its declaration holds.
std::uint16_t ReadLength(const unsigned char* message, const Field& field) noexcept {
  std::uint16_t length = 0;
  std::memcpy(&length, message + field.offset, sizeof length);
  // With a declared length of 10, a stored 65535 reads as 10. The cast loses nothing, as it is
  // reached only when field.length is below a 16-bit value.
  return length <= field.length ? length : static_cast<std::uint16_t>(field.length);
}

}  // namespace

// The view points into the message and copies nothing, so it lasts only as long as that buffer. A
// stored length of 5 over 'ab', a NUL and 'cd' gives 2 bytes where the field ends at its NUL, and
// 5 where it does not.
std::string_view ReadText(const unsigned char* message, const Field& field) noexcept {
  const std::uint16_t length = ReadLength(message, field);
  const auto* bytes = reinterpret_cast<const char*>(message + field.offset + sizeof length);
  if (!field.ends_at_nul) return {bytes, length};
  const void* nul = std::memchr(bytes, 0, length);
  return {bytes, nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes)
                                : length};
}

template <Kind operand, Kind result>
Answer Call(const Frame& frame, const unsigned char* in, unsigned char* out) noexcept {
  // Only the chosen argument is examined from here on: a NaN, an overlong string or a NULL in the
  // other one has no effect.
  const Field& chosen = frame.in[Condition<operand>(frame, in) ? 3 : 4];
  // A chosen NULL is NULL, or its stand-in.
  const bool null = IsNull(in, chosen);
  // Only the NULL flag is written; the value bytes of the result stay as they were.
  if (null && chosen.on_null == NullEffect::kNull) {
    SetNull(out, frame.out, true);
    return Answer::kWritten;
  }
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
    // The actual length counts, not the declared one: a VARCHAR(100) argument fits a VARCHAR(10)
    // result while its value has at most 10 bytes. Nothing has been written yet, so a refusal
    // leaves the output message untouched.
    if (length > frame.out.length) return Answer::kTooLong;
    std::memcpy(to, &length, sizeof length);
    if (length != 0) std::memcpy(to + sizeof length, from, length);
  } else if constexpr (result == Kind::kNumber) {
    const double value = null ? 0.0 : ReadNumber(in, chosen);
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Tested before the copy, so a refused number leaves the output untouched as well.
    if (!ieee::IsFinite(bits)) return ieee::IsNaN(bits) ? Answer::kNaN : Answer::kInfinite;
    std::memcpy(to, &value, sizeof value);
  } else {
    const Timestamp value = null ? Timestamp{} : ReadTimestamp(in, chosen);
    std::memcpy(to, &value.date, sizeof value.date);
    std::memcpy(to + sizeof value.date, &value.time, sizeof value.time);
  }
  // Reached only once a value is in place; the refusals above return without setting the flag, so
  // the caller must look at the Answer before using the result.
  SetNull(out, frame.out, false);
  return Answer::kWritten;
}

// The header only declares Call, so each operand and result pair has to be instantiated here for
// other sources to link. A new Kind needs its own pairs in this list.
#define MORVANE_UDR_CALL(operand, result)                                               \
  template Answer Call<Kind::operand, Kind::result>(const Frame&, const unsigned char*, \
                                                    unsigned char*) noexcept;
MORVANE_UDR_CALL(kString, kString)
MORVANE_UDR_CALL(kString, kNumber)
MORVANE_UDR_CALL(kString, kTimestamp)
MORVANE_UDR_CALL(kNumber, kString)
MORVANE_UDR_CALL(kNumber, kNumber)
MORVANE_UDR_CALL(kNumber, kTimestamp)
MORVANE_UDR_CALL(kTimestamp, kString)
MORVANE_UDR_CALL(kTimestamp, kNumber)
MORVANE_UDR_CALL(kTimestamp, kTimestamp)
#undef MORVANE_UDR_CALL

}  // namespace morvane::udr
