// The Windows module as a server binds it: each function reachable by name
// and by its ordinal, and, on 32-bit x86, the C calling convention in which
// the caller removes the arguments.
#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>

#include "module.hpp"

namespace morvane::test {
namespace {

struct Export {
  const char* name;
  WORD ordinal;
  bool returns_double;
};
constexpr Export kExports[] = {
    {"IF_TT", 1, false}, {"IF_TN", 2, true}, {"IF_TS", 3, false},
    {"IF_NT", 4, false}, {"IF_NN", 5, true}, {"IF_NS", 6, false},
    {"IF_ST", 7, false}, {"IF_SN", 8, true}, {"IF_SS", 9, false},
};

TEST(WindowsExports, ByNameAndByOrdinalGiveTheSameFunction) {
  HMODULE module = LoadLibraryA("morvane.dll");
  ASSERT_NE(module, nullptr);
  for (const Export& e : kExports) {
    FARPROC by_name = GetProcAddress(module, e.name);
    FARPROC by_ordinal = GetProcAddress(module, MAKEINTRESOURCEA(e.ordinal));
    EXPECT_NE(by_name, nullptr) << e.name;
    EXPECT_EQ(by_name, by_ordinal) << e.name;
  }
  // Nothing answers to the ordinals around the table, nor to decorated names.
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(10)), nullptr);
  EXPECT_EQ(GetProcAddress(module, "_IF_SS"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "IF_SS@20"), nullptr);
  FreeLibrary(module);
}

#if defined(__i386__)
// Pushes five pointer arguments right to left, calls `function`, and returns
// the stack pointer right after the call minus its value right after the
// pushes: 0 when the caller removes the arguments (cdecl), 20 when the
// callee does (stdcall).  Pops a double result off the x87 stack.
extern "C" int MorvaneStackDelta(const void* function, const void* const* arguments,
                                 int returns_double);
asm(R"(
    .text
    .globl _MorvaneStackDelta
_MorvaneStackDelta:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 8(%ebp), %eax
    movl 12(%ebp), %ecx
    pushl 16(%ecx)
    pushl 12(%ecx)
    pushl 8(%ecx)
    pushl 4(%ecx)
    pushl 0(%ecx)
    movl %esp, %esi
    call *%eax
    movl %esp, %edi
    cmpl $0, 16(%ebp)
    je 1f
    fstp %st(0)
1:
    leal 20(%esi), %esp
    movl %edi, %eax
    subl %esi, %eax
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

TEST(WindowsCallingConvention, TheCallerRemovesTheArguments) {
  HMODULE module = LoadLibraryA("morvane.dll");
  ASSERT_NE(module, nullptr);
  const ISC_TIMESTAMP t{1, 0};
  const double d = 1;
  const char* s = "a";
  for (const Export& e : kExports) {
    const void* operand = e.name[3] == 'S'   ? static_cast<const void*>(s)
                          : e.name[3] == 'N' ? static_cast<const void*>(&d)
                                             : static_cast<const void*>(&t);
    const void* value = e.name[4] == 'S'   ? static_cast<const void*>(s)
                        : e.name[4] == 'N' ? static_cast<const void*>(&d)
                                           : static_cast<const void*>(&t);
    const void* const arguments[5] = {operand, "=", operand, value, value};
    const void* function = reinterpret_cast<const void*>(GetProcAddress(module, e.name));
    ASSERT_NE(function, nullptr) << e.name;
    EXPECT_EQ(MorvaneStackDelta(function, arguments, e.returns_double), 0) << e.name;
  }
  FreeLibrary(module);
}
#endif

}  // namespace
}  // namespace morvane::test
