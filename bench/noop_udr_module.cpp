// noop_udr_module.cpp - a UDR function that does nothing, the engine's own
// floor for a UDR call of a given declaration: NOOP returns the empty value
// of its result type ('' or 0), never NULL, so that the engine takes a
// result back as it does from IF_SS, whatever its arguments, which it never
// reads.  Like morvane's UDR module it asks for no message layout of its
// own, so the engine passes the arguments as declared; where the result
// lies is found in the declaration.
//   CREATE FUNCTION NOOP_SS (...) RETURNS VARCHAR(255)
//     EXTERNAL NAME 'morvane_noop_udr!NOOP' ENGINE UDR;
#define FB_UDR_STATUS_TYPE ::Firebird::ThrowStatusWrapper
#include <firebird/UdrCppEngine.h>

#include <cstdint>
#include <cstring>

namespace {

// Where the result lies, and how many of its bytes make its empty value: a
// VARCHAR's 2-byte length, or the whole value of any other type.
struct Result {
  unsigned offset = 0;
  unsigned null_offset = 0;
  unsigned bytes = 0;
};

Result ReadResult(::Firebird::ThrowStatusWrapper* status, ::Firebird::IRoutineMetadata* metadata) {
  constexpr unsigned kSqlVarying = 448;
  ::Firebird::IMessageMetadata* out = metadata->getOutputMetadata(status);
  Result result;
  result.offset = out->getOffset(status, 0);
  result.null_offset = out->getNullOffset(status, 0);
  const bool varying = (out->getType(status, 0) & ~1U) == kSqlVarying;
  result.bytes = varying ? 2 : out->getLength(status, 0);
  out->release();
  return result;
}

}  // namespace

// NOLINTBEGIN
FB_UDR_BEGIN_FUNCTION(NOOP)
FB_UDR_CONSTRUCTOR, result(ReadResult(status, metadata__)) {}
FB_UDR_EXECUTE_FUNCTION {
  (void)status;
  (void)context;
  (void)in;
  const std::int16_t not_null = 0;
  std::memcpy(out + result.null_offset, &not_null, sizeof not_null);
  std::memset(out + result.offset, 0, result.bytes);
}

private:
Result result;
FB_UDR_END_FUNCTION
// NOLINTEND

FB_UDR_IMPLEMENT_ENTRY_POINT
