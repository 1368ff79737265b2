// udr_frame.hpp - one declared UDR function's view of its messages: where
// each of the five arguments and the result lie in the engine's buffers (read
// once from the routine's metadata), and how a NULL in each of them counts.
//
// The engine hands over its messages exactly as the SQL declaration lays
// them out, since the module asks for no layout of its own: a VARCHAR(n)
// is a 2-byte length and the bytes, a DOUBLE PRECISION 8 bytes, a TIMESTAMP
// the 8-byte ISC_TIMESTAMP, each with a 2-byte NULL flag.  So a call costs
// what its declaration costs, and any width the engine allows passes.
#ifndef MORVANE_UDR_FRAME_HPP
#define MORVANE_UDR_FRAME_HPP

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "morvane.h"

namespace morvane::udr {

// The kinds of value a function compares or returns, by the letters of its
// name: IF_xy compares two x and returns a y.
enum class Kind : std::uint8_t { kString, kNumber, kTimestamp };

// How a NULL in one argument counts.
//   kSql     a real SQL NULL: as an operand it makes the condition false,
//            chosen it gives NULL (functions declared by udr_declare.sql);
//   kPointer as a legacy argument declared with NULL: a NULL string reads
//            as '', a NULL number or timestamp operand makes the condition
//            false; chosen, a NULL string or timestamp gives NULL and a
//            NULL number 0;
//   kValue   as a legacy argument declared without NULL, which received
//            '', 0 or 1858-11-17 00:00:00 for NULL: that value takes its
//            place, as operand and as result alike.
enum class NullRule : std::uint8_t { kSql, kPointer, kValue };

// Where one value lies in a message.  For a string, `length` is the most
// bytes its VARCHAR holds.
struct Field {
  unsigned offset = 0;
  unsigned null_offset = 0;
  unsigned length = 0;
  NullRule rule = NullRule::kSql;
};

// The five arguments (left, operator, right, then, else) and the result.
struct Frame {
  std::array<Field, 5> in;
  Field out;
  // Legacy results were C strings: a string result ends at its first NUL.
  bool legacy = false;
};

// The NULL rules an entry point names: "morvane_udr!IF_SS" gives kSql for
// all five; "morvane_udr!IF_SS!legacy:NNVVN" one rule an argument, N for an
// argument declared with NULL (kPointer), V for one without it (kValue).
// Returns false for any other third part.
bool ReadNullRules(std::string_view entry_point, Frame& frame) noexcept;

inline bool IsNull(const unsigned char* message, const Field& field) noexcept {
  std::int16_t flag = 0;
  std::memcpy(&flag, message + field.null_offset, sizeof flag);
  return flag != 0;
}

// A VARCHAR value's length, never more than its declaration holds.
inline std::uint16_t ReadLength(const unsigned char* message, const Field& field) noexcept {
  std::uint16_t length = 0;
  std::memcpy(&length, message + field.offset, sizeof length);
  return length <= field.length ? length : static_cast<std::uint16_t>(field.length);
}

// A VARCHAR value, ended at its first NUL.
inline std::string_view ReadText(const unsigned char* message, const Field& field) noexcept {
  const std::uint16_t length = ReadLength(message, field);
  const auto* bytes = reinterpret_cast<const char*>(message + field.offset + sizeof length);
  const void* nul = std::memchr(bytes, 0, length);
  return {bytes, nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes)
                                : length};
}

inline double ReadNumber(const unsigned char* message, const Field& field) noexcept {
  double value = 0;
  std::memcpy(&value, message + field.offset, sizeof value);
  return value;
}

inline ISC_TIMESTAMP ReadTimestamp(const unsigned char* message, const Field& field) noexcept {
  ISC_TIMESTAMP value{};
  std::memcpy(&value, message + field.offset, sizeof value);
  return value;
}

inline void SetNull(unsigned char* message, const Field& field, bool null) noexcept {
  const std::int16_t flag = null ? -1 : 0;
  std::memcpy(message + field.null_offset, &flag, sizeof flag);
}

}  // namespace morvane::udr

#endif  // MORVANE_UDR_FRAME_HPP
