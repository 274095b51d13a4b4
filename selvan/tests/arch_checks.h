#pragma once

#include "arch_solver.h"

#include <cmath>
#include <limits>
#include <ostream>

// What every test of the arch checks the same way, free of any test framework so
// that the fuzz harness shares it too.
namespace selvan {

// Where long double is the x87 type every build gives the same doubles, and the
// tests hold their last bits; a wider one (binary128 on arm64) may move a last
// bit or a few, and there the same rows hold to the digits the window shows:
// half a unit of the second decimal.
inline constexpr bool ExtendedIsX87 = std::numeric_limits<long double>::digits == 64;
inline constexpr double ShownDigitsTolerance = 0.005;

// A solver called directly, as the request calls it.
using Solver = void (*)(ArchState&, bool&, const MessageReporter&);

// No field holds a NaN or an infinity.
inline bool AllFinite(const ArchState& arch)
{
    for (const double field :
        {arch.ComplementAngle, arch.Height, arch.Span, arch.TangentAngle, arch.ArcLength, arch.BendRadius}) {
        if (!std::isfinite(field))
            return false;
    }
    return true;
}

// gtest prints the quantities of a state that differs from the expected one.
inline void PrintTo(const ArchState& arch, std::ostream* out)
{
    *out << "{C " << arch.ComplementAngle << ", H " << arch.Height << ", S " << arch.Span << ", T " << arch.TangentAngle
         << ", L " << arch.ArcLength << ", R " << arch.BendRadius << "}";
}

} // namespace selvan
