// Linked into the core tests on Windows, where nothing can be preloaded: with
// ARCH_FP_TRAPS set, an invalid operation, a division by zero or an overflow
// stops the process where it happens, as the preloaded library does on Linux.
#include <cstdlib>
#include <float.h>

namespace {

[[gnu::constructor]] void EnableFloatingPointTrapsWhenAsked()
{
    if (std::getenv("ARCH_FP_TRAPS") == nullptr)
        return;
    // A set bit masks its exception: only these three stay masked.
    _controlfp(_EM_INEXACT | _EM_UNDERFLOW | _EM_DENORMAL, _MCW_EM);
}

} // namespace
