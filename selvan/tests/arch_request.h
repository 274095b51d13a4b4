#pragma once

#include "arch_solver.h"

#include <ostream>
#include <string>
#include <vector>

namespace selvan {

// gtest prints the quantities of a state that differs from the expected one.
inline void PrintTo(const ArchState& arch, std::ostream* out)
{
    *out << "{C " << arch.ComplementAngle << ", H " << arch.Height << ", S " << arch.Span << ", T "
         << arch.TangentAngle << ", L " << arch.ArcLength << ", R " << arch.BendRadius << "}";
}

// Exact equality of every field: a refused request must leave no trace.
inline bool operator==(const ArchState& a, const ArchState& b)
{
    return a.ComplementAngle == b.ComplementAngle && a.Height == b.Height && a.Span == b.Span &&
           a.TangentAngle == b.TangentAngle && a.ArcLength == b.ArcLength && a.BendRadius == b.BendRadius;
}

// What the main window holds: the arch, the request's saved copy and the
// flag, starting from the default arch, plus every message shown.
struct ArchWindow {
    ArchState state{0, 125, 500, 0, 0, 0};
    SavedState saved{};
    bool calculated = false;
    std::vector<std::string> messages;

    ArchWindow() { SolveSpanHeight(state, calculated, Reporter()); }

    MessageReporter Reporter()
    {
        return [this](const std::string& text) { messages.push_back(text); };
    }

    bool Calculate(TArchParam first, double firstValue, TArchParam second, double secondValue)
    {
        messages.clear();
        return CalculateFromPair(state, saved, calculated, first, firstValue, second, secondValue, Reporter());
    }
};

} // namespace selvan
