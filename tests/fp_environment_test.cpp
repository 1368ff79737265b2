// The floating-point environment of the calling thread: no call raises a
// flag (so a thread that traps invalid operations survives NaN of both
// kinds) and no call changes a control or status setting.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "module.hpp"

namespace morvane::test {
namespace {

struct FpState {
  int round;
  int raised;
#if defined(__x86_64__) || defined(__i386__)
  unsigned mxcsr;
  std::uint16_t x87_control;
  std::uint16_t x87_status;
#elif defined(__aarch64__)
  std::uint64_t fpcr;
  std::uint64_t fpsr;
#endif
  bool operator==(const FpState&) const = default;
};

FpState Capture() {
  FpState s{};
  s.round = std::fegetround();
  s.raised = std::fetestexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
  s.mxcsr = _mm_getcsr();
  asm volatile("fnstcw %0" : "=m"(s.x87_control));
  asm volatile("fnstsw %0" : "=m"(s.x87_status));
  s.x87_status &= 0x7F;  // the exception and stack-fault flags
#elif defined(__aarch64__)
  asm volatile("mrs %0, fpcr" : "=r"(s.fpcr));
  asm volatile("mrs %0, fpsr" : "=r"(s.fpsr));
#endif
  return s;
}

// Unmasks the invalid-operation, division and overflow traps in the x87 and
// SSE units, so that any such operation in a call faults at once.  On
// 64-bit ARM the same trap bits of FPCR are set; most cores (and qemu)
// cannot trap and keep them 0, and there the flag checks stand alone.
void TrapInvalidOperations() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_setcsr(_mm_getcsr() & ~(_MM_MASK_INVALID | _MM_MASK_DIV_ZERO | _MM_MASK_OVERFLOW));
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>(control & ~0x0D);  // IM, ZM, OM
  asm volatile("fldcw %0" : : "m"(control));
#elif defined(__aarch64__)
  std::uint64_t control;
  asm volatile("mrs %0, fpcr" : "=r"(control));
  control |= (1U << 8) | (1U << 9) | (1U << 10);  // IOE, DZE, OFE
  asm volatile("msr fpcr, %0" : : "r"(control));
#endif
}

class FpEnvironment : public testing::Test {
 protected:
  void SetUp() override {
    std::fegetenv(&saved_);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  void TearDown() override { std::fesetenv(&saved_); }
  std::fenv_t saved_;
};

const double kValues[] = {
    0.0,
    -0.0,
    1.5,
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
    std::bit_cast<double>(std::uint64_t{0x7FF0000000000001}),  // signalling NaN
    std::bit_cast<double>(std::uint64_t{0xFFF4000000000000}),  // signalling NaN, negative
};
const char* const kTokens[] = {"=", "<>", "<", ">", "<=", ">=", "$", "=="};

void CallEveryExport() {
  const Module& m = Morvane();
  const ISC_TIMESTAMP t{1, 0};
  const double result = 3;
  for (const char* op : kTokens) {
    for (const double& left : kValues) {
      for (const double& right : kValues) {
        m.IF_NS(&left, op, &right, "a", "b");
        m.IF_NT(&left, op, &right, &t, &t);
        // Numeric results are returned as ordinary numbers, which the x87
        // return path of 32-bit x86 may load without a flag.
        m.IF_NN(&left, op, &right, &result, &result);
      }
    }
    m.IF_SS("a", op, "b", "a", "b");
    m.IF_SN("a", op, "b", &result, &result);
    m.IF_ST("a", op, "b", &t, &t);
    m.IF_TS(&t, op, &t, "a", "b");
    m.IF_TN(&t, op, &t, &result, &result);
    m.IF_TT(&t, op, &t, &t, &t);
  }
}

TEST_F(FpEnvironment, CallsRaiseNoFlagAndChangeNoSetting) {
  const FpState before = Capture();
  ASSERT_EQ(before.raised, 0);
  CallEveryExport();
  EXPECT_EQ(Capture(), before);
}

TEST_F(FpEnvironment, CallsSurviveTrappedInvalidOperations) {
  TrapInvalidOperations();
  const FpState before = Capture();
  CallEveryExport();
  EXPECT_EQ(Capture(), before);
}

TEST_F(FpEnvironment, CallsKeepAnyRoundingMode) {
  for (int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    const FpState before = Capture();
    CallEveryExport();
    EXPECT_EQ(Capture(), before) << mode;
  }
}

}  // namespace
}  // namespace morvane::test
