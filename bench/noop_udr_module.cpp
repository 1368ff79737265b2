// noop_udr_module.cpp - a UDR function that does nothing, the engine's own
// floor for a UDR call of a given declaration: NOOP returns NULL whatever
// its arguments, which it never reads.  Like morvane's UDR module it asks
// for no message layout of its own, so the engine passes the arguments as
// declared; the result's NULL flag is found in the declaration.
//   CREATE FUNCTION NOOP_SS (...) RETURNS VARCHAR(255)
//     EXTERNAL NAME 'morvane_noop_udr!NOOP' ENGINE UDR;
#define FB_UDR_STATUS_TYPE ::Firebird::ThrowStatusWrapper
#include <firebird/UdrCppEngine.h>

#include <cstdint>
#include <cstring>

namespace {

unsigned ResultNullOffset(::Firebird::ThrowStatusWrapper* status,
                          ::Firebird::IRoutineMetadata* metadata) {
  ::Firebird::IMessageMetadata* out = metadata->getOutputMetadata(status);
  const unsigned offset = out->getNullOffset(status, 0);
  out->release();
  return offset;
}

}  // namespace

// NOLINTBEGIN
FB_UDR_BEGIN_FUNCTION(NOOP)
FB_UDR_CONSTRUCTOR, null_offset(ResultNullOffset(status, metadata__)) {}
FB_UDR_EXECUTE_FUNCTION {
  (void)status;
  (void)context;
  (void)in;
  const std::int16_t null = -1;
  std::memcpy(out + null_offset, &null, sizeof null);
}

private:
unsigned null_offset = 0;
FB_UDR_END_FUNCTION
// NOLINTEND

FB_UDR_IMPLEMENT_ENTRY_POINT
