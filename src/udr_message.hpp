// udr_message.hpp - the UDR module's work on the engine's raw message
// bytes, with no Firebird header: the layout of one declared function (read
// once from its declaration and checked against what the function takes),
// what a NULL does in each argument, the condition, and the choice of the
// value written into the result.
//
// The engine hands over its messages exactly as the SQL declaration lays
// them out, since the module asks for no layout of its own: a VARCHAR(n)
// is a 2-byte length and the bytes, a DOUBLE PRECISION 8 bytes, a TIMESTAMP
// a 4-byte day number and a 4-byte time of day, each with a 2-byte NULL
// flag.  So a call costs what its declaration costs, and any width the
// engine allows passes.
#ifndef MORVANE_UDR_MESSAGE_HPP
#define MORVANE_UDR_MESSAGE_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "functions.hpp"
#include "null_rules.hpp"

namespace morvane::udr {

// The kinds of value and the NULL conventions, shared with the legacy
// module (null_rules.hpp).
using ::morvane::Kind;
using ::morvane::NullRule;

// Firebird's codes for what a declaration says of one message field.
inline constexpr unsigned kSqlVarying = 448;
inline constexpr unsigned kSqlDouble = 480;
inline constexpr unsigned kSqlTimestamp = 510;
inline constexpr unsigned kCharSetNone = 0;
inline constexpr unsigned kCharSetOctets = 1;

// One message field as the engine describes it.
struct Declared {
  unsigned type = 0;  // the SQL type code, its low "nullable" bit included
  unsigned offset = 0;
  unsigned null_offset = 0;
  unsigned length = 0;  // for a VARCHAR, the most bytes it holds
  unsigned charset = 0;
};

// A function's declaration: its messages, and the external name's entry
// point ('morvane_udr!IF_SS', optionally '!legacy:NNVVN').
struct Declaration {
  unsigned in_count = 0;
  std::array<Declared, 5> in{};
  unsigned out_count = 0;
  Declared out{};
  std::string_view entry_point;
};

// Where one value lies in a message, and how it reads.
struct Field {
  unsigned offset = 0;
  unsigned null_offset = 0;
  unsigned length = 0;
  NullRule rule = NullRule::kSql;
  // What a NULL here does, by the rule, the field's place and kind.
  NullEffect on_null = NullEffect::kConditionFalse;
  // A string that ends at its first NUL, as legacy C strings did; binary
  // values (OCTETS) of a declaration without legacy rules are taken whole.
  bool ends_at_nul = true;
};

// The five arguments (left, operator, right, then, else) and the result.
struct Frame {
  std::array<Field, 5> in;
  Field out;
  // Declared with legacy NULL rules, as a function switched from the
  // legacy module is.
  bool legacy = false;
};

// What a function is: its row of the table of the nine (functions.hpp).
using ::morvane::Signature;

// The text of an error, in a buffer of its own: nothing here allocates.
class ErrorText {
 public:
  ErrorText& operator<<(std::string_view part) noexcept;
  ErrorText& operator<<(unsigned number) noexcept;
  [[nodiscard]] const char* c_str() const noexcept { return text_.data(); }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }

 private:
  std::array<char, 320> text_{};
  std::size_t size_ = 0;
};

// Reads the frame of a function from its declaration.  False, with the
// reason in `error`, for a declaration the function cannot serve: another
// count or type of arguments or result, string values of two different
// character sets where they are compared or one is handed back as the
// other (NONE and OCTETS go with any; declarations with legacy rules take
// the bytes as given, as the legacy module did), or an external name
// whose third part is not '!legacy:' and five letters N or V.
bool ReadFrame(const Declaration& declaration, const Signature& signature, Frame& frame,
               ErrorText& error) noexcept;

// The NULL rules an entry point names: "morvane_udr!IF_SS" gives kSql for
// all five; "morvane_udr!IF_SS!legacy:NNVVN" one rule an argument, N for an
// argument declared with NULL (kPointer), V for one without it (kValue).
// Returns false for any other third part.
bool ReadNullRules(std::string_view entry_point, Frame& frame) noexcept;

// What a call gives: the result was written; or nothing was, because the
// chosen string is longer than the declared result holds, or the chosen
// number is a NaN or an infinity, which the engine refuses as a legacy
// function's result and so is refused here too.
enum class Answer : std::uint8_t { kWritten, kTooLong, kNaN, kInfinite };

// One call: reads the arguments from the input message `in`, decides the
// condition, writes the chosen value (or NULL) into the output message
// `out`.  Reads nothing beyond the fields of `frame`, and never beyond a
// VARCHAR's declared length.
template <Kind operand, Kind result>
Answer Call(const Frame& frame, const unsigned char* in, unsigned char* out) noexcept;

// The value of a VARCHAR field as the function reads it: its bytes, up to
// the declared length, ended at the first NUL where the field says so.
std::string_view ReadText(const unsigned char* message, const Field& field) noexcept;

}  // namespace morvane::udr

#endif  // MORVANE_UDR_MESSAGE_HPP
