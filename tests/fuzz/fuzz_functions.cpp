// fuzz_functions - libFuzzer target: arbitrary bytes become the five
// arguments of all nine functions (strings, doubles, timestamps, null
// pointers), and every answer is checked against the reference model and
// against the rule that a result is exactly argument 4 or argument 5.
//
// Input layout: byte 0 a mask of null arguments (bit 0 left, 1 operator,
// 2 right, 3 then, 4 else); bytes 1-32 two doubles and two timestamps;
// byte 33 the operator's length, byte 34 the left string's; the rest the
// left string, the operator and the right string, in that order.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "morvane.h"
#include "reference_model.hpp"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const std::uint8_t nulls = in.Byte();
  const double number_left = in.Value<double>(), number_right = in.Value<double>();
  const ISC_TIMESTAMP time_left = in.Value<ISC_TIMESTAMP>(), time_right = in.Value<ISC_TIMESTAMP>();
  const std::size_t op_length = in.Byte() % 8;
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
  return 0;
}
