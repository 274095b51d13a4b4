// Run only as a trap run: an invalid operation must end the process there. If the traps were
// never turned on, 0/0 gives a NaN, the process lives on, and this fails.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#endif

namespace {

void DivideZeroByZero()
{
    volatile double zero = 0.0;
    volatile double quotient = zero / zero;
    (void)quotient;
}

// On Windows the process ends with the floating-point exception's code as its status.
bool EndedByFloatingPointTrap(int status)
{
#ifdef _WIN32
    switch (static_cast<DWORD>(status)) {
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_OVERFLOW:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS: return true;
    default: return false;
    }
#else
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGFPE;
#endif
}

TEST(FloatingPointTraps, EndAnInvalidOperation)
{
    EXPECT_EXIT(DivideZeroByZero(), EndedByFloatingPointTrap, "");
}

} // namespace
