// udr_messages.hpp - messages laid out as the Firebird engine lays out a
// UDR function's input and output from its declaration, for tests of the
// UDR module's message handling without an engine: each field at the
// alignment of its type (a VARCHAR's 2-byte length word, 8 for a double, 4
// for a timestamp), followed by its 2-byte NULL flag.
#ifndef MORVANE_TESTS_UDR_MESSAGES_HPP
#define MORVANE_TESTS_UDR_MESSAGES_HPP

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "udr_message.hpp"

namespace morvane::test {

using udr::Declared;

inline Declared Varchar(unsigned length, unsigned charset = udr::kCharSetNone) {
  return {udr::kSqlVarying + 1, 0, 0, length, charset};
}
inline Declared Double() { return {udr::kSqlDouble + 1, 0, 0, 8, 0}; }
inline Declared Timestamp() { return {udr::kSqlTimestamp + 1, 0, 0, 8, 0}; }

// Gives each field its offsets, as the engine does, and returns the size.
inline unsigned LayOut(std::vector<Declared>& fields) {
  const auto align = [](unsigned at, unsigned to) { return (at + to - 1) / to * to; };
  unsigned at = 0;
  for (Declared& field : fields) {
    const unsigned type = field.type & ~1U;
    const unsigned alignment = type == udr::kSqlDouble ? 8 : type == udr::kSqlTimestamp ? 4 : 2;
    at = align(at, alignment);
    field.offset = at;
    at += type == udr::kSqlVarying ? field.length + 2 : field.length;
    at = align(at, 2);
    field.null_offset = at;
    at += 2;
  }
  return align(at, 8);
}

// A declaration of five arguments and a result, laid out.  It keeps its
// own copy of the external name, which the declaration's view shows.
struct Messages {
  udr::Declaration declaration;
  unsigned in_size = 0;
  unsigned out_size = 0;
  std::string entry_point;

  Messages(std::vector<Declared> in, Declared out, std::string_view name = "morvane_udr!F")
      : entry_point(name) {
    in_size = LayOut(in);
    std::vector<Declared> outs{out};
    out_size = LayOut(outs);
    declaration.in_count = static_cast<unsigned>(in.size());
    for (std::size_t i = 0; i < in.size() && i < declaration.in.size(); ++i) {
      declaration.in[i] = in[i];
    }
    declaration.out_count = 1;
    declaration.out = outs[0];
    declaration.entry_point = entry_point;
  }
  Messages(const Messages& other)
      : declaration(other.declaration),
        in_size(other.in_size),
        out_size(other.out_size),
        entry_point(other.entry_point) {
    declaration.entry_point = entry_point;
  }
  Messages& operator=(const Messages&) = delete;
  ~Messages() = default;
};

// The bytes of one message, written field by field.
class MessageBytes {
 public:
  explicit MessageBytes(unsigned size) : bytes_(size, 0xA5) {}

  void Null(const Declared& field) { Flag(field, -1); }
  void Text(const Declared& field, std::string_view text) {
    Length(field, static_cast<std::uint16_t>(text.size()));
    std::memcpy(bytes_.data() + field.offset + 2, text.data(), text.size());
  }
  // Only the length word: for a length over the declaration.
  void Length(const Declared& field, std::uint16_t length) {
    std::memcpy(bytes_.data() + field.offset, &length, sizeof length);
    Flag(field, 0);
  }
  void Number(const Declared& field, double value) {
    std::memcpy(bytes_.data() + field.offset, &value, sizeof value);
    Flag(field, 0);
  }
  void Time(const Declared& field, std::int32_t date, std::uint32_t time) {
    std::memcpy(bytes_.data() + field.offset, &date, sizeof date);
    std::memcpy(bytes_.data() + field.offset + 4, &time, sizeof time);
    Flag(field, 0);
  }

  [[nodiscard]] bool IsNull(const Declared& field) const {
    std::int16_t flag = 0;
    std::memcpy(&flag, bytes_.data() + field.null_offset, sizeof flag);
    return flag != 0;
  }
  [[nodiscard]] std::string TextOf(const Declared& field) const {
    std::uint16_t length = 0;
    std::memcpy(&length, bytes_.data() + field.offset, sizeof length);
    return {reinterpret_cast<const char*>(bytes_.data()) + field.offset + 2, length};
  }
  [[nodiscard]] double NumberOf(const Declared& field) const {
    double value = 0;
    std::memcpy(&value, bytes_.data() + field.offset, sizeof value);
    return value;
  }
  [[nodiscard]] std::int64_t SecondsOf(const Declared& field) const {
    std::int32_t date = 0;
    std::uint32_t time = 0;
    std::memcpy(&date, bytes_.data() + field.offset, sizeof date);
    std::memcpy(&time, bytes_.data() + field.offset + 4, sizeof time);
    return std::int64_t{date} * 86400 + time / 10000;
  }

  [[nodiscard]] const unsigned char* data() const { return bytes_.data(); }
  unsigned char* data() { return bytes_.data(); }
  [[nodiscard]] std::size_t size() const { return bytes_.size(); }

 private:
  void Flag(const Declared& field, std::int16_t flag) {
    std::memcpy(bytes_.data() + field.null_offset, &flag, sizeof flag);
  }
  std::vector<unsigned char> bytes_;
};

}  // namespace morvane::test

#endif  // MORVANE_TESTS_UDR_MESSAGES_HPP
