// cases - the table of calls that the client-driver tests bind: every
// function, every operator (and near misses), NULL in each position, values
// each driver delivers intact (doubles of few digits, timestamps to the
// second), with the answer the reference model gives under each module's
// NULL rules.  One line a call, tab-separated:
//
//   FUNCTION  MODULE  LEFT  OP  RIGHT  THEN  ELSE  EXPECTED
//
// MODULE is legacy (declare.sql: every argument declared with NULL) or udr
// (udr_declare.sql: real SQL NULLs).  A value is '-' for NULL, s:HEX for a
// string's bytes, n:TEXT for a double, t:YYYY-MM-DD HH:MM:SS for a
// timestamp.
//
// With --probes, prints instead the calls that show what each driver does
// to a value it binds, one a line, for the drivers to record:
//
//   LABEL  FORM  FUNCTION  LEFT  OP  RIGHT  THEN  ELSE
//
// FORM is plain (bare parameters) or cast (each wrapped in its CAST).
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "reference_model.hpp"

namespace {

namespace model = morvane::model;

struct Value {
  char kind = '-';   // '-', 's', 'n' or 't'
  std::string text;  // the bytes, the double's text, or the timestamp
  double number = 0;
  std::int64_t seconds = 0;
};

Value S(const std::string& bytes) { return {'s', bytes}; }
Value N(const char* text, double number) { return {'n', text, number}; }
Value T(const char* text, std::int64_t seconds) { return {'t', text, 0, seconds}; }
const Value kNull{};

std::string Encode(const Value& v) {
  if (v.kind == '-') return "-";
  if (v.kind != 's') return std::string(1, v.kind) + ":" + v.text;
  std::string hex = "s:";
  for (unsigned char c : v.text) {
    static const char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

model::Text AsText(const Value& v) { return v.kind == '-' ? model::Text() : model::Text(v.text); }

// The condition under a module's NULL rules: legacy functions read a NULL
// string as '' and take a NULL number or timestamp as false; UDR ones take
// any NULL operand as false; a NULL operator matches nothing under both.
bool Holds(char kind, bool udr, const Value& l, const Value& op, const Value& r) {
  if (op.kind == '-') return false;
  if (udr && (l.kind == '-' || r.kind == '-')) return false;
  if (kind == 'S') return model::StringHolds(AsText(l), AsText(op), AsText(r));
  if (kind == 'N') {
    const auto number = [](const Value& v) {
      return v.kind == '-' ? std::nullopt : std::optional(v.number);
    };
    return model::NumberHolds(number(l), AsText(op), number(r));
  }
  const auto seconds = [](const Value& v) {
    return v.kind == '-' ? std::nullopt : std::optional(v.seconds);
  };
  return model::TimestampHolds(seconds(l), AsText(op), seconds(r));
}

// The chosen value under a module's rules: a legacy function returns 0 for
// a NULL number (it cannot return NULL by value).
Value Result(char kind, bool udr, const Value& chosen) {
  if (chosen.kind == '-' && !udr && kind == 'N') return N("0", 0);
  return chosen;
}

// Calls whose answers tell how a driver binds: blank padding of a legacy
// CSTRING parameter, what it sends for NULL in each kind and position, and
// whether it refuses an over-long value or cuts it.
void PrintProbes() {
  const std::string too_long(8192, 'x');
  const Value day_zero = T("1858-11-17 00:00:00", 0);
  const Value stamp = T("2000-01-01 12:00:00", 3);
  const Value other_stamp = T("1999-12-31 00:00:00", 4);
  const struct {
    const char* label;
    const char* function;
    Value left, op, right, then_value, else_value;
  } probes[] = {
      {"padding", "IF_SS", S("abc"), S("="), S("abc"), S("T"), S("F")},
      {"null-string", "IF_SS", kNull, S("="), S(""), S("T"), S("F")},
      {"null-number", "IF_NN", kNull, S("="), N("0", 0), N("1", 1), N("2", 2)},
      {"null-timestamp", "IF_TT", kNull, S("="), day_zero, stamp, other_stamp},
      {"null-result", "IF_SS", S(""), S("="), S(""), kNull, S("F")},
      {"null-operator", "IF_NS", N("1", 1), kNull, N("1", 1), S("T"), S("F")},
      // Cut to the declared 8,191 bytes, the value would equal the right one.
      {"too-long", "IF_SS", S(too_long), S("="), S(too_long.substr(1)), S("T"), S("F")},
  };
  for (const char* form : {"plain", "cast"}) {
    for (const auto& p : probes) {
      std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", p.label, form, p.function,
                  Encode(p.left).c_str(), Encode(p.op).c_str(), Encode(p.right).c_str(),
                  Encode(p.then_value).c_str(), Encode(p.else_value).c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--probes") {
    PrintProbes();
    return 0;
  }
  const std::vector<Value> strings{kNull,  S(""),  S("a"),     S("abc"), S("abc "),
                                   S("b"), S("é"), S("Grüße"), S("ü")};
  const std::vector<Value> numbers{kNull, N("0", 0), N("1.5", 1.5), N("-2.25", -2.25),
                                   N("10000000000", 1e10)};
  const std::vector<Value> stamps{kNull, T("2026-12-20 10:00:12", 1), T("2026-12-20 10:00:13", 2),
                                  T("1858-11-17 00:00:00", 0)};
  const std::vector<Value> ops{kNull,   S("="),  S("<>"), S("<"),  S(">"),
                               S("<="), S(">="), S("$"),  S("=="), S(" =")};
  const auto values = [&](char kind) -> const std::vector<Value>& {
    return kind == 'S' ? strings : kind == 'N' ? numbers : stamps;
  };
  const auto results = [&](char kind) -> std::vector<std::pair<Value, Value>> {
    if (kind == 'S') return {{S("then"), S("else")}, {kNull, S("else")}, {S("then"), kNull}};
    if (kind == 'N')
      return {{N("1.5", 1.5), N("-2.25", -2.25)}, {kNull, N("0", 0)}, {N("1.5", 1.5), kNull}};
    return {{T("2000-01-01 12:00:00", 3), T("1999-12-31 00:00:00", 4)},
            {kNull, T("1999-12-31 00:00:00", 4)},
            {T("2000-01-01 12:00:00", 3), kNull}};
  };
  for (char operand : {'S', 'N', 'T'}) {
    for (char result : {'S', 'N', 'T'}) {
      const std::string function = std::string("IF_") + operand + result;
      const std::vector<Value>& operands = values(operand);
      for (bool udr : {false, true}) {
        for (std::size_t i = 0; i < operands.size(); ++i) {
          // Each left value against two right values: itself and the next.
          for (std::size_t j : {i, (i + 1) % operands.size()}) {
            for (const Value& op : ops) {
              for (const auto& [then_value, else_value] : results(result)) {
                const Value& l = operands[i];
                const Value& r = operands[j];
                const bool holds = Holds(operand, udr, l, op, r);
                const Value answer = Result(result, udr, holds ? then_value : else_value);
                std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", function.c_str(),
                            udr ? "udr" : "legacy", Encode(l).c_str(), Encode(op).c_str(),
                            Encode(r).c_str(), Encode(then_value).c_str(),
                            Encode(else_value).c_str(), Encode(answer).c_str());
              }
            }
          }
        }
      }
    }
  }
  return 0;
}
