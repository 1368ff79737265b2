// fuzz_functions - libFuzzer target: arbitrary bytes become the five
// arguments of all nine functions (strings, doubles, timestamps, null
// pointers), and every answer is checked against the reference model and
// against the rule that a result is exactly argument 4 or argument 5.
//
// The same values also go, as the engine would pass them, through the UDR
// module's message handling: a declaration of VARCHARs as wide as the
// input says, NULL flags for the null arguments, each NULL rule, NONE or
// OCTETS, and lengths past the declared width.
//
// Input layout: byte 0 a mask of null arguments (bit 0 left, 1 operator,
// 2 right, 3 then, 4 else) and, for the UDR module, bit 5 legacy NULL
// rules, bit 6 OCTETS, bit 7 strings 3 bytes wide (else 255); bytes 1-32
// two doubles and two timestamps; byte 33 the operator's length (low three
// bits) and the legacy rules, N or V, of the five arguments (high five);
// byte 34 the left string's length; the rest the left string, the operator
// and the right string, in that order.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "morvane.h"
#include "reference_model.hpp"
#include "udr_message.hpp"
#include "udr_messages.hpp"

namespace {

namespace model = morvane::model;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "wrong answer: %s\n", what);
  std::abort();
}

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  template <typename T>
  T Value() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = Byte();
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  std::string Take(std::size_t n) {
    n = std::min(n, size - std::min(at, size));
    std::string s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  }
};

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

namespace udr = morvane::udr;
using morvane::test::Declared;
using morvane::test::MessageBytes;
using morvane::test::Messages;
using udr::Kind;

// One input, as the UDR module's messages carry it.
struct UdrCase {
  std::string left, op, right;
  double number_left, number_right;
  std::int64_t seconds_left, seconds_right;
  ISC_TIMESTAMP time_left, time_right;
  std::uint8_t nulls;   // bits 0-4 as for the legacy module
  bool legacy, octets;  // the declaration
  unsigned width;
  std::uint8_t values;  // bit i set: argument i+1 takes its value for NULL (V), else N
};

// What a string field reads as: the bytes within the declared width, ended
// at the first zero unless taken whole.
std::string Read(const std::string& text, unsigned width, bool whole) {
  std::string value = text.substr(0, width);
  return whole ? value : value.substr(0, value.find('\0'));
}

template <Kind operand>
bool UdrModelCondition(const UdrCase& c) {
  const auto null = [&](unsigned i) { return (c.nulls >> i & 1) != 0; };
  const auto value_rule = [&](unsigned i) { return c.legacy && (c.values >> i & 1) != 0; };
  const bool whole = c.octets && !c.legacy;
  // Under real SQL rules a NULL operand decides: false.
  if (!c.legacy && (null(0) || null(2))) return false;
  if (null(1)) return false;
  // An operator taken whole with a zero byte in it is no operator.
  const std::string op = Read(c.op, 2, whole);
  if (op.find('\0') != std::string::npos) return false;
  if constexpr (operand == Kind::kString) {
    const std::string l = null(0) ? "" : Read(c.left, c.width, whole);
    const std::string r = null(2) ? "" : Read(c.right, c.width, whole);
    if (op == "$") return model::Occurs(l, r);
    return model::Holds(op, model::Order(l, r), 0);
  } else {
    // A NULL number or timestamp reads as 0 under V, and decides under N.
    for (unsigned i : {0U, 2U}) {
      if (null(i) && !value_rule(i)) return false;
    }
    if constexpr (operand == Kind::kNumber) {
      return model::NumberHolds(null(0) ? 0.0 : c.number_left, op, null(2) ? 0.0 : c.number_right);
    } else {
      return model::TimestampHolds(null(0) ? 0 : c.seconds_left, op, null(2) ? 0 : c.seconds_right);
    }
  }
}

template <Kind operand, Kind result>
void CheckUdr(const UdrCase& c) {
  const auto varchar = [&](unsigned width) {
    return morvane::test::Varchar(width, c.octets ? udr::kCharSetOctets : udr::kCharSetNone);
  };
  const auto of = [&](Kind kind, unsigned width) {
    return kind == Kind::kString   ? varchar(width)
           : kind == Kind::kNumber ? morvane::test::Double()
                                   : morvane::test::Timestamp();
  };
  std::string entry = "morvane_udr!IF";
  if (c.legacy) {
    entry += "!legacy:";
    for (unsigned i = 0; i < 5; ++i) entry += (c.values >> i & 1) != 0 ? 'V' : 'N';
  }
  // Then and else one byte wider than the result: a chosen value can be
  // too long for it.
  const Messages messages({of(operand, c.width), varchar(2), of(operand, c.width),
                           of(result, c.width + 1), of(result, c.width + 1)},
                          of(result, c.width), entry);
  udr::Frame frame;
  udr::ErrorText error;
  if (!udr::ReadFrame(messages.declaration, {"IF", 0, operand, result}, frame, error)) {
    Fail(error.c_str());
  }
  const auto& d = messages.declaration.in;
  MessageBytes in(messages.in_size);
  const auto text = [&](const Declared& field, const std::string& value) {
    in.Text(field, value.substr(0, field.length));
    in.Length(field, static_cast<std::uint16_t>(value.size()));
  };
  const auto put = [&](unsigned i, Kind kind, const std::string& s, double n,
                       const ISC_TIMESTAMP& t) {
    if ((c.nulls >> i & 1) != 0) return in.Null(d[i]);
    if (kind == Kind::kString) return text(d[i], s);
    if (kind == Kind::kNumber) return in.Number(d[i], n);
    in.Time(d[i], t.timestamp_date, t.timestamp_time);
  };
  static const ISC_TIMESTAMP then_time{1, 10000}, else_time{2, 20000};
  put(0, operand, c.left, c.number_left, c.time_left);
  put(1, Kind::kString, c.op, 0, {});
  put(2, operand, c.right, c.number_right, c.time_right);
  put(3, result, "then", c.number_right, then_time);
  put(4, result, "else", c.number_left, else_time);
  MessageBytes out(messages.out_size);
  const udr::Answer answer = udr::Call<operand, result>(frame, in.data(), out.data());

  const bool holds = UdrModelCondition<operand>(c);
  const unsigned chosen = holds ? 3 : 4;
  const bool null = (c.nulls >> chosen & 1) != 0;
  const bool value_rule = c.legacy && (c.values >> chosen & 1) != 0;
  const Declared& field = messages.declaration.out;
  if (null && !value_rule && (!c.legacy || result != Kind::kNumber)) {
    if (answer != udr::Answer::kWritten || !out.IsNull(field)) Fail("udr: a NULL result");
    return;
  }
  if constexpr (result == Kind::kString) {
    const std::string expected =
        null ? "" : std::string(holds ? "then" : "else").substr(0, c.width + 1);
    if (expected.size() > c.width) {
      if (answer != udr::Answer::kTooLong) Fail("udr: a result too long for its declaration");
      return;
    }
    if (answer != udr::Answer::kWritten || out.IsNull(field) || out.TextOf(field) != expected) {
      Fail("udr: string result");
    }
  } else if constexpr (result == Kind::kNumber) {
    const double expected = null ? 0.0 : holds ? c.number_right : c.number_left;
    // A NaN or an infinity is refused, as the engine refuses it from a
    // legacy function.
    if (std::isnan(expected) || std::isinf(expected)) {
      const udr::Answer refusal = std::isnan(expected) ? udr::Answer::kNaN : udr::Answer::kInfinite;
      if (answer != refusal) Fail("udr: a numeric result that is not finite");
      return;
    }
    if (answer != udr::Answer::kWritten || Bits(out.NumberOf(field)) != Bits(expected)) {
      Fail("udr: numeric result");
    }
  } else {
    const std::int64_t expected = null ? 0 : holds ? 86401 : 172802;
    if (answer != udr::Answer::kWritten || out.SecondsOf(field) != expected) {
      Fail("udr: timestamp result");
    }
  }
}

void CheckUdrAll(const UdrCase& c) {
  CheckUdr<Kind::kString, Kind::kString>(c);
  CheckUdr<Kind::kString, Kind::kNumber>(c);
  CheckUdr<Kind::kString, Kind::kTimestamp>(c);
  CheckUdr<Kind::kNumber, Kind::kString>(c);
  CheckUdr<Kind::kNumber, Kind::kNumber>(c);
  CheckUdr<Kind::kNumber, Kind::kTimestamp>(c);
  CheckUdr<Kind::kTimestamp, Kind::kString>(c);
  CheckUdr<Kind::kTimestamp, Kind::kNumber>(c);
  CheckUdr<Kind::kTimestamp, Kind::kTimestamp>(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const std::uint8_t nulls = in.Byte();
  const double number_left = in.Value<double>(), number_right = in.Value<double>();
  const ISC_TIMESTAMP time_left = in.Value<ISC_TIMESTAMP>(), time_right = in.Value<ISC_TIMESTAMP>();
  const std::uint8_t op_byte = in.Byte();
  const std::size_t op_length = op_byte % 8;
  const std::size_t left_length = in.Byte();
  const std::string left = in.Take(left_length);
  const std::string op = in.Take(op_length);
  const std::string right = in.Take(size);

  const bool null_left = nulls & 1, null_op = nulls & 2, null_right = nulls & 4;
  const bool null_then = nulls & 8, null_else = nulls & 16;
  const char* l = null_left ? nullptr : left.c_str();
  const char* o = null_op ? nullptr : op.c_str();
  const char* r = null_right ? nullptr : right.c_str();
  const double* nl = null_left ? nullptr : &number_left;
  const double* nr = null_right ? nullptr : &number_right;
  const ISC_TIMESTAMP* tl = null_left ? nullptr : &time_left;
  const ISC_TIMESTAMP* tr = null_right ? nullptr : &time_right;

  // Then- and else-values: distinct addresses, the doubles from the input.
  static const char then_text[] = "then", else_text[] = "else";
  static const ISC_TIMESTAMP then_time{1, 1}, else_time{2, 2};
  const char* ts = null_then ? nullptr : then_text;
  const char* es = null_else ? nullptr : else_text;
  const double* tn = null_then ? nullptr : &number_right;
  const double* en = null_else ? nullptr : &number_left;
  const ISC_TIMESTAMP* tt = null_then ? nullptr : &then_time;
  const ISC_TIMESTAMP* et = null_else ? nullptr : &else_time;

  const model::Text op_text = null_op ? model::Text() : model::Text(op);
  const bool conditions[3] = {
      model::StringHolds(null_left ? model::Text() : model::Text(left), op_text,
                         null_right ? model::Text() : model::Text(right)),
      !null_op && model::NumberHolds(null_left ? std::nullopt : std::optional(number_left), op_text,
                                     null_right ? std::nullopt : std::optional(number_right)),
      !null_op && model::TimestampHolds(
                      null_left ? std::nullopt
                                : std::optional(model::WholeSeconds(time_left.timestamp_date,
                                                                    time_left.timestamp_time)),
                      op_text,
                      null_right ? std::nullopt
                                 : std::optional(model::WholeSeconds(time_right.timestamp_date,
                                                                     time_right.timestamp_time))),
  };

  const char* texts[3] = {IF_SS(l, o, r, ts, es), IF_NS(nl, o, nr, ts, es),
                          IF_TS(tl, o, tr, ts, es)};
  const double numbers[3] = {IF_SN(l, o, r, tn, en), IF_NN(nl, o, nr, tn, en),
                             IF_TN(tl, o, tr, tn, en)};
  const ISC_TIMESTAMP* stamps[3] = {IF_ST(l, o, r, tt, et), IF_NT(nl, o, nr, tt, et),
                                    IF_TT(tl, o, tr, tt, et)};
  for (int f = 0; f < 3; ++f) {
    const bool holds = conditions[f];
    if (texts[f] != (holds ? ts : es)) Fail("string result");
    if (stamps[f] != (holds ? tt : et)) Fail("timestamp result");
    const double* chosen = holds ? tn : en;
    if (Bits(numbers[f]) != (chosen != nullptr ? Bits(*chosen) : 0)) Fail("numeric result");
  }

  const auto seconds = [](const ISC_TIMESTAMP& t) {
    return model::WholeSeconds(t.timestamp_date, t.timestamp_time);
  };
  CheckUdrAll({left, op, right, number_left, number_right, seconds(time_left), seconds(time_right),
               time_left, time_right, static_cast<std::uint8_t>(nulls & 31), (nulls & 32) != 0,
               (nulls & 64) != 0, (nulls & 128) != 0 ? 3U : 255U,
               static_cast<std::uint8_t>(op_byte >> 3)});
  return 0;
}
