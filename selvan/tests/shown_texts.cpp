// Prints what the window shows for a grid of requests and as many typed at
// random, one line each: the result lines and the sketch's labels, or the
// message of a refusal. Two builds
// of this program (Linux, Windows) must print the same, whatever last bits
// their sines and cosines differ in.
#include "arch_solver.h"
#include "sketch_plan.h"

#include <array>
#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace selvan;

// Typed values in centimetres (or degrees): the solvers' limits, the default arch, everyday arches.
constexpr std::array<double, 30> Values{0.01, 0.5, 1, 2.5, 10, 33.33, 44.99, 45, 60, 89.99, 90, 90.01, 100, 125, 180,
    200, 250, 312.5, 333.33, 422.5, 500, 579.56, 600, 667.2, 777.77, 999.99, 1000, 1199.99, 1200, 1200.01};

void Flatten(std::string& text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = '|';
}

void PrintRequest(TArchParam first, double firstValue, TArchParam second, double secondValue)
{
    ArchState state{0, 125, 500, 0, 0, 0};
    bool calculated = false;
    SavedState saved{};
    std::string shown;
    const MessageReporter report = [&shown](const std::string& text) { shown += "message: " + text; };
    SolveSpanHeight(state, calculated, report);
    if (CalculateFromPair(state, saved, calculated, first, firstValue, second, secondValue, report)) {
        const SketchPlan plan = PlanSketch(state, SketchLayout{}, {.ClientWidth = 232, .FontHeight = -11}, ",");
        shown = plan.ResultText;
        for (const SketchOp& op : plan.Ops)
            if (!op.Text.empty())
                shown += " / " + op.Text;
    }
    Flatten(shown);
    std::printf("%d %.17g %d %.17g: %s\n", first, firstValue, second, secondValue, shown.c_str());
}

} // namespace

int main()
{
    // minstd_rand's sequence is fixed by the standard, so both builds draw the same values.
    std::minstd_rand draw;
    const auto typed = [&draw] { return static_cast<double>(draw() % 200000) / 100; };
    for (int first = pkSpan; first <= pkTangentAngle; ++first)
        for (int second = pkSpan; second <= pkTangentAngle; ++second) {
            if (first == second)
                continue;
            const auto firstKind = static_cast<TArchParam>(first), secondKind = static_cast<TArchParam>(second);
            for (double firstValue : Values)
                for (double secondValue : Values)
                    PrintRequest(firstKind, firstValue, secondKind, secondValue);
            for (int request = 0; request < 1000; ++request)
                PrintRequest(firstKind, typed(), secondKind, typed());
        }
}
