// Preloaded into a test run so that an invalid operation, a division by zero
// or an overflow stops the process with SIGFPE where it happens, rather than
// flowing on as a NaN or an infinity that a later check might let through.
#include <cfenv>
#include <cstdio>
#include <cstdlib>

namespace {

// CTest counts a run that ends with this status as skipped (SKIP_RETURN_CODE).
constexpr int SkipStatus = 77;

// Trapping is optional on some processors (many arm64 cores, qemu's user
// emulation): there the run would check nothing, so it stops before the tests
// and says why, in the form the run script reports skips in.
[[gnu::constructor]] void EnableFloatingPointTraps()
{
    if (feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != -1)
        return;
    std::puts("SKIP   : this processor cannot trap floating-point exceptions, so the trap run would check nothing");
    std::fflush(stdout);
    std::_Exit(SkipStatus);
}

} // namespace
