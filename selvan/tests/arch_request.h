#pragma once

#include "arch_checks.h"
#include "arch_solver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace selvan {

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

// A refused request: it returns false, shows exactly `message`, leaves the arch
// exactly as it was (no trace of the request) and the flag clear.
inline void ExpectRefused(ArchWindow& window, TArchParam first, double firstValue, TArchParam second,
    double secondValue, const std::string& message)
{
    const ArchState before = window.state;
    EXPECT_FALSE(window.Calculate(first, firstValue, second, secondValue));
    EXPECT_EQ(window.messages, std::vector<std::string>{message});
    EXPECT_EQ(window.state, before);
    EXPECT_FALSE(window.calculated);
}

} // namespace selvan
