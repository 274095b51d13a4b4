// Linked into the core tests on Windows, where nothing can be preloaded: with
// ARCH_FP_TRAPS set, an invalid operation, a division by zero or an overflow
// stops the process where it happens, as the preloaded library does on Linux.
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <float.h>
#include <windows.h>

namespace {

// The trap ends the process with the exception's code, which fails the test, rather than hand it to a debugger.
LONG WINAPI EndOnTrap(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    std::fprintf(stderr, "exception 0x%08lx at %p\n", record.ExceptionCode, record.ExceptionAddress);
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

[[gnu::constructor]] void EnableFloatingPointTrapsWhenAsked()
{
    if (std::getenv("ARCH_FP_TRAPS") == nullptr)
        return;
    SetUnhandledExceptionFilter(EndOnTrap);
    std::feclearexcept(FE_ALL_EXCEPT);
    // A set bit masks its exception: only these three stay masked. On x86-64
    // _controlfp sets the SSE unit only, so the x87 unit, which computes the
    // long doubles, is told the same through its own control word.
    _controlfp(_EM_INEXACT | _EM_UNDERFLOW | _EM_DENORMAL, _MCW_EM);
    constexpr unsigned short x87Invalid = 0x01, x87DivideByZero = 0x04, x87Overflow = 0x08;
    unsigned short x87Control = 0;
    asm volatile("fnstcw %0" : "=m"(x87Control));
    x87Control &= static_cast<unsigned short>(~(x87Invalid | x87DivideByZero | x87Overflow));
    asm volatile("fldcw %0" : : "m"(x87Control));
}

} // namespace
