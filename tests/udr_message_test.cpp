// The UDR module's message handling on hand-built messages, laid out as the
// engine lays them out: which declarations it takes, every NULL rule in
// every position against the NULL table and the reference model, lengths over the
// declaration, zero bytes inside values, and the width boundaries.
#include "udr_message.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "guarded_memory.hpp"
#include "null_table.hpp"
#include "reference_model.hpp"
#include "udr_messages.hpp"

namespace morvane::test {
namespace {

using udr::Answer;
using udr::Kind;
using udr::NullRule;

constexpr unsigned kUtf8 = 4;
constexpr unsigned kWin1252 = 53;
constexpr unsigned kInteger = 496 + 1;

// The width counts for strings only; numbers and timestamps ignore it. At the default of 10, the
// texts the NULL tests use, such as "then" and "else", fit with room to spare.
Declared Of(Kind kind, unsigned width = 10) {
  switch (kind) {
    case Kind::kString: return Varchar(width);
    case Kind::kNumber: return Double();
    case Kind::kTimestamp: return Timestamp();
  }
  return {};
}

// Builds a well-formed declaration from two kinds: the operand kind fills arguments 1 and 3, the
// result kind fills arguments 4, 5 and the result, and the operator is a VARCHAR throughout. The
// default external name has no third part, so a test that wants legacy rules must pass an entry
// ending in '!legacy:' and five letters.
Messages Declare(Kind operand, Kind result, std::string_view entry = "morvane_udr!F") {
  return Messages({Of(operand), Varchar(2), Of(operand), Of(result), Of(result)}, Of(result),
                  entry);
}

// Gives an empty string for a declaration that is served and the refusal's text otherwise, so one
// comparison checks both. The text is copied into the returned string before the local error
// buffer goes away. The two kinds are what the function expects, and may differ from what the
// messages declare.
std::string Refusal(const Messages& messages, Kind operand, Kind result) {
  udr::Frame frame;
  udr::ErrorText error;
  const bool read = udr::ReadFrame(messages.declaration, {"F", 0, operand, result}, frame, error);
  return read ? "" : error.c_str();
}

TEST(UdrDeclaration, RefusesWhatItCannotServeAndSaysWhy) {
  const Kind S = Kind::kString, N = Kind::kNumber;
  EXPECT_EQ(
      Refusal(Messages({Varchar(10), Varchar(2), Varchar(10), Varchar(10)}, Varchar(10)), S, S),
      "morvane_udr: F must be declared with 5 arguments and one result");
  const std::vector<std::string> roles{"argument 1 (left value)",  "argument 2 (operator)",
                                       "argument 3 (right value)", "argument 4 (then-value)",
                                       "argument 5 (else-value)",  "its result"};
  // Spoils one position per round and leaves the other five correct, so the message can only name
  // that position. With string operands and a DOUBLE result, position 3 must be refused as
  // "argument 4 (then-value) as DOUBLE PRECISION", and position 5 stands for the result.
  for (unsigned position = 0; position < 6; ++position) {
    std::vector<Declared> in{Varchar(10), Varchar(2), Varchar(10), Double(), Double()};
    Declared out = Double();
    (position < 5 ? in[position] : out).type = kInteger;
    const std::string expected = "morvane_udr: F must be declared with " + roles[position] +
                                 (position == 1  ? " as VARCHAR"
                                  : position < 3 ? " as VARCHAR"
                                                 : " as DOUBLE PRECISION");
    EXPECT_EQ(Refusal(Messages(in, out), S, N), expected) << position;
  }
  // Four malformed third parts: too few letters, a letter other than N or V, too many letters, and
  // a word without the legacy prefix.
  for (const char* entry :
       {"m!F!legacy:NN", "m!F!legacy:NNNNX", "m!F!legacy:NNNNNN", "m!F!other"}) {
    EXPECT_NE(Refusal(Declare(S, S, entry), S, S).find("may end in '!legacy:'"), std::string::npos)
        << entry;
  }
}

TEST(UdrDeclaration, StringsThatMeetShareACharacterSetUnlessRawOrLegacy) {
  const Kind S = Kind::kString;
  struct Case {
    std::vector<unsigned> charsets;  // left, operator, right, then, else, result
    const char* entry;
    bool served;
  };
  // Left meets right, and then-value, else-value and result meet each other. The first three rows
  // each break one such pair; in the third, a result of 0 does not excuse a then-value and
  // else-value that differ. The rows served show the ways out: 0 or 1 on one side of a pair, or
  // legacy rules, under which sets may differ freely.
  const Case cases[] = {
      {{kUtf8, 0, kUtf8, kUtf8, kUtf8, kWin1252}, "m!F", false},
      {{kWin1252, 0, kUtf8, kUtf8, kUtf8, kUtf8}, "m!F", false},
      {{kUtf8, 0, kUtf8, kWin1252, kUtf8, 0}, "m!F", false},         // then and else differ
      {{kUtf8, kWin1252, kUtf8, kUtf8, kUtf8, kUtf8}, "m!F", true},  // the operator meets nothing
      {{kUtf8, 0, kUtf8, kUtf8, kUtf8, 0}, "m!F", true},
      {{1, 0, kUtf8, kUtf8, 1, kWin1252}, "m!F!legacy:NNNNN", true},
      {{kUtf8, 0, 1, 1, kUtf8, kUtf8}, "m!F", true},
      {{kUtf8, 0, kWin1252, kUtf8, kUtf8, kWin1252}, "m!F!legacy:VVVVV", true},
  };
  for (const Case& c : cases) {
    std::vector<Declared> in;
    for (unsigned i = 0; i < 5; ++i) in.push_back(Varchar(10, c.charsets[i]));
    const std::string refusal = Refusal(Messages(in, Varchar(10, c.charsets[5]), c.entry), S, S);
    EXPECT_EQ(refusal.empty(), c.served) << refusal;
  }
}

// One call of IF_xy on a message; the arguments as a test states them.
struct Argument {
  // Tests fill this struct by position, as in {std::nullopt, 0, 86400 * 9}, so the order of the
  // fields must not change. Text stays unset for arguments that are numbers or timestamps.
  std::optional<std::string> text;
  double number = 0;
  std::int64_t seconds = 0;  // whole seconds from day 0
  // Wins over the other fields: CallWith writes a NULL and ignores any value still held here.
  bool null = false;
};

// Only the field of the result's kind is filled, and none of them when null is set, so look at
// null before reading a value.
struct Result {
  bool null = false;
  std::string text;
  double number = 0;
  std::int64_t seconds = 0;
};

// Reads the declaration into a frame, writes the five arguments into an input message, makes the
// call and decodes the output message. It expects the call to write a result, so tests of refused
// results call udr::Call themselves. The arguments vector must hold at least five entries.
template <Kind operand, Kind result>
Result CallWith(const Messages& messages, const std::vector<Argument>& arguments) {
  udr::Frame frame;
  udr::ErrorText error;
  EXPECT_TRUE(udr::ReadFrame(messages.declaration, {"F", 0, operand, result}, frame, error))
      << error.c_str();
  MessageBytes in(messages.in_size);
  for (unsigned i = 0; i < 5; ++i) {
    const Declared& field = messages.declaration.in[i];
    const Argument& a = arguments[i];
    // The operator is text whatever the operands are; arguments 1 and 3 take the operand kind, 4
    // and 5 the result kind.
    const Kind kind = i == 1 ? Kind::kString : i < 3 ? operand : result;
    if (a.null) {
      in.Null(field);
    } else if (kind == Kind::kString) {
      in.Text(field, a.text.value_or(""));
    } else if (kind == Kind::kNumber) {
      in.Number(field, a.number);
    } else {
      // Splits seconds into a day number and a time of day in ten-thousandths of a second: 86400 *
      // 5 + 7 becomes day 5 and 70000. Seconds must not be negative, since the remainder would
      // then be negative and wrap in the unsigned cast.
      in.Time(field, static_cast<std::int32_t>(a.seconds / 86400),
              static_cast<std::uint32_t>(a.seconds % 86400) * 10000);
    }
  }
  MessageBytes out(messages.out_size);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((udr::Call<operand, result>(frame, in.data(), out.data())), Answer::kWritten);
  const Declared& field = messages.declaration.out;
  Result r;
  r.null = out.IsNull(field);
  if (r.null) return r;
  if constexpr (result == Kind::kString) r.text = out.TextOf(field);
  if constexpr (result == Kind::kNumber) r.number = out.NumberOf(field);
  if constexpr (result == Kind::kTimestamp) r.seconds = out.SecondsOf(field);
  return r;
}

// Where each argument stands, for the NULL table.
constexpr NullPlace kPlaces[] = {NullPlace::kOperand, NullPlace::kOperator, NullPlace::kOperand,
                                 NullPlace::kChosen, NullPlace::kChosen};

// What the model says the condition is with a NULL in `position` under
// `rule`: where the NULL table (as docs/reference.md prints it) says it decides,
// false; else the model's answer with the NULL read as its stand-in.
template <Kind operand>
bool ModelCondition(const std::vector<Argument>& a, unsigned position, NullRule rule) {
  // A NULL then-value or else-value has no part in the condition, so only the first three
  // positions consult the table.
  if (position < 3) {
    const Kind kind = position == 1 ? Kind::kString : operand;
    if (ExpectedNullEffect(rule, kPlaces[position], kind) == NullEffect::kConditionFalse) {
      return false;
    }
  }
  const auto text = [&](unsigned i) -> model::Text {
    return a[i].null ? std::string() : a[i].text.value_or("");
  };
  if constexpr (operand == Kind::kString) {
    return model::StringHolds(text(0), text(1), text(2));
  } else {
    // Timestamps are compared as whole seconds held in a double, which keeps their order and
    // equality exact at these sizes. A NULL becomes 0.0, the same as day 0.
    const auto value = [&](unsigned i) -> std::optional<double> {
      if (a[i].null) return 0.0;
      return operand == Kind::kNumber ? a[i].number : static_cast<double>(a[i].seconds);
    };
    return model::NumberHolds(value(0), text(1), value(2));
  }
}

// Puts a NULL in each position in turn under each of the three rules and compares the call with
// the model. The values passed in must make the condition true when no NULL is present, so that a
// NULL which makes it false shows up as the else-value.
template <Kind operand, Kind result>
void CheckNullRules(const std::vector<Argument>& values) {
  for (unsigned position = 0; position < 5; ++position) {
    for (NullRule rule : {NullRule::kSql, NullRule::kPointer, NullRule::kValue}) {
      std::string entry = "morvane_udr!F";
      if (rule != NullRule::kSql) {
        entry += "!legacy:VVVVV";
        // The five letters end the string, so size() - 5 is the letter of argument 1. Here the
        // entry is 26 characters long, and position 3 changes index 24. The other four arguments
        // are not NULL, so their V has nothing to act on.
        entry[entry.size() - 5 + position] = rule == NullRule::kPointer ? 'N' : 'V';
      }
      std::vector<Argument> arguments = values;
      arguments[position].null = true;
      const Result r = CallWith<operand, result>(Declare(operand, result, entry), arguments);
      const bool holds = ModelCondition<operand>(arguments, position, rule);
      // Index 3 is the then-value and index 4 the else-value. With a NULL in position 4 the
      // condition still holds, so the then-value must come back untouched by that NULL.
      const Argument& chosen = arguments[holds ? 3 : 4];
      const std::string where = "NULL in argument " + std::to_string(position + 1) + ", rule " +
                                std::to_string(static_cast<int>(rule));
      const bool null_result =
          chosen.null && ExpectedNullEffect(rule, NullPlace::kChosen, result) == NullEffect::kNull;
      ASSERT_EQ(r.null, null_result) << where;
      if (r.null) continue;
      if constexpr (result == Kind::kString) {
        EXPECT_EQ(r.text, chosen.null ? "" : *chosen.text) << where;
      } else if constexpr (result == Kind::kNumber) {
        EXPECT_EQ(r.number, chosen.null ? 0.0 : chosen.number) << where;
      } else {
        EXPECT_EQ(r.seconds, chosen.null ? 0 : chosen.seconds) << where;
      }
    }
  }
}

TEST(UdrCall, EveryNullRuleInEveryPositionAnswersAsTheModel) {
  const Kind S = Kind::kString, N = Kind::kNumber, T = Kind::kTimestamp;
  // Values for which a NULL turned '' or 0 changes the answer: '' = '' and
  // 0 = 0 hold.
  const Argument empty{std::string()}, op{std::string("=")};
  const Argument zero{std::nullopt, 0.0}, day0{std::nullopt, 0, 0};
  const Argument then_s{std::string("then")}, else_s{std::string("else")};
  const Argument then_n{std::nullopt, 1.5}, else_n{std::nullopt, -2.5};
  // The 7 seconds past midnight make the check cover the time of day as well as the day number.
  const Argument then_t{std::nullopt, 0, 86400 * 5 + 7}, else_t{std::nullopt, 0, 86400 * 9};
  CheckNullRules<S, S>({empty, op, empty, then_s, else_s});
  CheckNullRules<S, N>({empty, op, empty, then_n, else_n});
  CheckNullRules<S, T>({empty, op, empty, then_t, else_t});
  CheckNullRules<N, S>({zero, op, zero, then_s, else_s});
  CheckNullRules<N, N>({zero, op, zero, then_n, else_n});
  CheckNullRules<N, T>({zero, op, zero, then_t, else_t});
  CheckNullRules<T, S>({day0, op, day0, then_s, else_s});
  CheckNullRules<T, N>({day0, op, day0, then_n, else_n});
  CheckNullRules<T, T>({day0, op, day0, then_t, else_t});
}

TEST(UdrCall, ReadsNoMoreThanTheDeclarationHolds) {
  // The message ends right before an inaccessible page: reading a length
  // word of 65535 as it stands would fault.
  const Messages messages({Varchar(4), Varchar(2), Varchar(4), Varchar(4), Varchar(4)}, Varchar(4));
  udr::Frame frame;
  udr::ErrorText error;
  ASSERT_TRUE(
      udr::ReadFrame(messages.declaration, {"F", 0, Kind::kString, Kind::kString}, frame, error));
  MessageBytes in(messages.in_size);
  const auto& d = messages.declaration.in;
  in.Text(d[0], "abcd");
  in.Text(d[1], "=");
  in.Text(d[2], "abcd");
  in.Text(d[4], "else");
  in.Text(d[3], "then");
  // Text has already stored valid bytes, and only the length words are overwritten. Cut to the
  // declared 4 bytes, both operands read "abcd", so "=" holds and the then-value, cut likewise, is
  // "then".
  for (unsigned i : {0U, 2U, 3U}) in.Length(d[i], 0xFFFF);
  ReadOnlyArena arena;
  const auto* guarded = static_cast<const unsigned char*>(arena.Place(in.data(), in.size()));
  MessageBytes out(messages.out_size);
  ASSERT_EQ((udr::Call<Kind::kString, Kind::kString>(frame, guarded, out.data())),
            Answer::kWritten);
  EXPECT_EQ(out.TextOf(messages.declaration.out), "then");
}

TEST(UdrCall, ZeroBytesEndValuesButForBinaryOnesWithoutLegacyRules) {
  // The explicit length is needed because a string built from the bare literal would stop at its
  // first zero byte.
  const std::string a = std::string("a\0b", 3), b = std::string("a\0c", 3);
  struct Case {
    unsigned charset;
    const char* entry;
    bool whole;                 // values read whole, zero bytes and all
    std::size_t result_length;  // of the chosen "x\0y"
  };
  // The first row separates the two effects: without legacy rules its operands end at the zero
  // byte, yet the chosen value is still returned with all 3 bytes. Under legacy rules the result
  // is cut as well, leaving "x".
  const Case cases[] = {
      {udr::kCharSetNone, "m!F", false, 3},
      {udr::kCharSetOctets, "m!F", true, 3},
      {udr::kCharSetOctets, "m!F!legacy:NNNNN", false, 1},
      {kUtf8, "m!F!legacy:VVVVV", false, 1},
  };
  for (const Case& c : cases) {
    std::vector<Declared> in;
    for (unsigned i = 0; i < 5; ++i) in.push_back(Varchar(10, c.charset));
    const Messages messages(in, Varchar(10, c.charset), c.entry);
    const std::string x = std::string("x\0y", 3);
    const Result equal = CallWith<Kind::kString, Kind::kString>(
        messages, {{a}, {std::string("=")}, {b}, {x}, {std::string("no")}});
    // Whole, they differ in the third byte; ended at the zero, they are equal.
    EXPECT_EQ(equal.text, c.whole ? "no" : x.substr(0, c.result_length)) << c.entry << c.charset;
    // Read whole, the two bytes "\0b" do occur in "a\0b", so the then-value is chosen.
    const Result contains = CallWith<Kind::kString, Kind::kString>(
        messages, {{std::string("\0b", 2)}, {std::string("$")}, {a}, {x}, {std::string("no")}});
    // Ended at its zero, "\0b" is empty and occurs nowhere.
    EXPECT_EQ(contains.text, c.whole ? x.substr(0, c.result_length) : "no") << c.entry << c.charset;
    // An operator taken whole with a zero byte in it is no "=".
    const Result op = CallWith<Kind::kString, Kind::kString>(
        messages, {{a}, {std::string("=\0", 2)}, {a}, {x}, {std::string("no")}});
    EXPECT_EQ(op.text, c.whole ? "no" : x.substr(0, c.result_length)) << c.entry << c.charset;
  }
}

TEST(UdrCall, AResultTakesUpToItsDeclaredWidthAndRefusesMore) {
  for (unsigned width : {1U, 255U, 32765U}) {
    // The then-value is declared one byte wider than the result, so the longer text fits its own
    // field and only the result's width can cause the refusal.
    const Messages messages({Varchar(1), Varchar(2), Varchar(1), Varchar(width + 1), Varchar(1)},
                            Varchar(width));
    udr::Frame frame;
    udr::ErrorText error;
    ASSERT_TRUE(
        udr::ReadFrame(messages.declaration, {"F", 0, Kind::kString, Kind::kString}, frame, error));
    for (unsigned length : {width, width + 1}) {
      MessageBytes in(messages.in_size);
      const auto& d = messages.declaration.in;
      in.Text(d[0], "a");
      in.Text(d[1], "=");
      in.Text(d[2], "a");
      in.Text(d[3], std::string(length, 'v'));
      in.Text(d[4], "e");
      MessageBytes out(messages.out_size);
      // A copy taken before the call, so that a refusal can be shown to leave the whole output
      // message unchanged, NULL indicator included.
      const MessageBytes untouched = out;
      const Answer answer = udr::Call<Kind::kString, Kind::kString>(frame, in.data(), out.data());
      if (length == width) {
        ASSERT_EQ(answer, Answer::kWritten);
        EXPECT_EQ(out.TextOf(messages.declaration.out), std::string(width, 'v'));
      } else {
        EXPECT_EQ(answer, Answer::kTooLong) << width;
        EXPECT_EQ(std::memcmp(out.data(), untouched.data(), out.size()), 0) << "written anyway";
      }
    }
  }
}

TEST(UdrCall, ANumberThatIsNotFiniteIsRefusedWhenChosenOnly) {
  const Messages messages = Declare(Kind::kNumber, Kind::kNumber, "m!F!legacy:NNNNN");
  udr::Frame frame;
  udr::ErrorText error;
  ASSERT_TRUE(
      udr::ReadFrame(messages.declaration, {"F", 0, Kind::kNumber, Kind::kNumber}, frame, error));
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double chosen;
    Answer answer;
  };
  // The finite extremes and negative zero are there to show that only NaN and the infinities are
  // refused.
  const Case cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), Answer::kNaN},
      {std::numeric_limits<double>::signaling_NaN(), Answer::kNaN},
      {-std::numeric_limits<double>::quiet_NaN(), Answer::kNaN},
      {inf, Answer::kInfinite},
      {-inf, Answer::kInfinite},
      {std::numeric_limits<double>::max(), Answer::kWritten},
      {std::numeric_limits<double>::denorm_min(), Answer::kWritten},
      {-0.0, Answer::kWritten},
  };
  const auto& d = messages.declaration.in;
  for (const Case& c : cases) {
    // Both operands are 1.0, so "=" picks the value under test and "<>" picks 7.0. In the second
    // case a NaN or infinity sits in the message unchosen and must not stop the answer.
    for (bool chosen : {true, false}) {
      MessageBytes in(messages.in_size);
      in.Number(d[0], 1.0);
      in.Text(d[1], chosen ? "=" : "<>");
      in.Number(d[2], 1.0);
      in.Number(d[3], c.chosen);
      in.Number(d[4], 7.0);
      MessageBytes out(messages.out_size);
      const Answer answer = udr::Call<Kind::kNumber, Kind::kNumber>(frame, in.data(), out.data());
      EXPECT_EQ(answer, chosen ? c.answer : Answer::kWritten) << c.chosen;
      if (!chosen) {
        EXPECT_EQ(out.NumberOf(messages.declaration.out), 7.0);
      }
    }
  }
}

}  // namespace
}  // namespace morvane::test
