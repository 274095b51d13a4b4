// Preloaded into a test run so that an invalid operation, a division by zero
// or an overflow stops the process with SIGFPE where it happens, rather than
// flowing on as a NaN or an infinity that a later check might let through.
#include <cfenv>

namespace {

[[gnu::constructor]] void EnableFloatingPointTraps()
{
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

} // namespace
