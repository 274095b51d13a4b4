#include "arch_request.h"
#include "arch_search.h"
#include "arch_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace selvan;

namespace {

const std::string OutOfRangeMessage = "Расчет невозможен: значения вне допустимого диапазона.";
const std::string AngleMessage = "Угол касательной должен быть >0 и <=90 градусам.";
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Largest = std::numeric_limits<double>::max();
const double NotANumber = std::nan("");

struct ExtremeCase {
    const char* name;
    TArchParam first;
    double firstValue;
    TArchParam second;
    double secondValue;
};

// Inputs that keep every limit but whose arch cannot be held in doubles: the
// request must refuse them like a broken limit and keep the previous arch.
TEST(ArchSolverExtreme, RefusesArchesBeyondTheDoubleRange)
{
    const std::vector<ExtremeCase> cases = {
        {"span-height: so flat that the radius is beyond the largest double", pkSpan, 1, pkHeight, 5e-324},
        {"height-angle: so flat that the radius is beyond the largest double", pkHeight, 1, pkTangentAngle, 1e-160},
        {"span-height: arc length beyond the largest double", pkSpan, Largest, pkHeight, Largest / 2},
        {"radius-angle: span and arc beyond the largest double", pkBendRadius, 1e308, pkTangentAngle, 90},
        {"span-angle: radius beyond the largest double", pkSpan, 1e300, pkTangentAngle, 1e-300},
        // cos T rounds to 1 here in binary128 too, not only in the x87 type.
        {"span-angle: height rounded away to zero", pkSpan, 100, pkTangentAngle, 1e-16},
        {"height-arc: radius beyond the largest double", pkHeight, 1e300, pkArcLength, Largest},
        {"arc-radius: angle rounded away to zero", pkArcLength, 1e-300, pkBendRadius, 1e300},
        {"height-radius: angle rounded away to zero", pkHeight, 1e-300, pkBendRadius, 1e300},
        {"span-radius: height rounded away to zero", pkSpan, 1e-300, pkBendRadius, 1e300},
        {"span-angle: angle rounded away to zero radians", pkSpan, 1, pkTangentAngle, 5e-324},
        {"arc-angle: angle rounded away to zero radians", pkArcLength, 1, pkTangentAngle, 5e-324},
    };
    for (const ExtremeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchWindow window;
        ExpectRefused(window, c.first, c.firstValue, c.second, c.secondValue, OutOfRangeMessage);
    }
}

// Extreme but representable arches are solved, not refused.
TEST(ArchSolverExtreme, SolvesExtremeArchesThatFitInDoubles)
{
    const std::vector<ExtremeCase> cases = {
        {"span-arc: span 1e-300 under an arc of 1e300", pkSpan, 1e-300, pkArcLength, 1e300},
        {"span-arc: arc the largest double", pkSpan, 1, pkArcLength, Largest},
        {"height-arc: height 1e-300", pkHeight, 1e-300, pkArcLength, 1},
        {"height-arc: a ratio so small that the angle stops at DBL_MIN", pkHeight, 5e-324, pkArcLength, 1e-5},
        {"span-height: a subnormal semicircle", pkSpan, 0x1p-1030, pkHeight, 0x1p-1031},
        {"span-angle: span 1e300, angle 1e-5", pkSpan, 1e300, pkTangentAngle, 1e-5},
        {"span-height: so flat that 1 - cos T is zero in extended precision", pkSpan, 1, pkHeight, 1e-11},
        {"height-angle: so flat that 1 - cos T is zero in extended precision", pkHeight, 1, pkTangentAngle, 1e-9},
        {"height-angle: radius near the largest double", pkHeight, 1e290, pkTangentAngle, 1e-5},
    };
    for (const ExtremeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchWindow window;
        EXPECT_TRUE(window.Calculate(c.first, c.firstValue, c.second, c.secondValue));
        EXPECT_TRUE(window.messages.empty());
        EXPECT_TRUE(AllFinite(window.state));
    }
}

// An extended value less than half an ulp above the largest double rounds down
// to it, so the arch still fits.
TEST(ArchSolverExtreme, KeepsAValueThatRoundsDownToTheLargestDouble)
{
    ArchWindow window;
    // The arc is 2 T R: 2 T is about 3.1067 and R about 1.2875 * 2^1022, which lands next to
    // 2^1024, where the doubles end. Comparing the extended value with the largest double before
    // rounding would refuse this arch.
    ASSERT_TRUE(window.Calculate(pkBendRadius, 0x1.499c96c253811p+1022, pkTangentAngle, 89));
    EXPECT_EQ(window.state.ArcLength, Largest);
}

// NaN and infinity never come from the window, but a request handed one
// stores nothing and says why.
TEST(ArchSolverExtreme, RequestRefusesValuesThatAreNotFinite)
{
    // Some rows would also break an ordinary limit, such as the radius of minus infinity, yet the
    // range message is expected. The request therefore has to test for finite values before a
    // solver checks its limits.
    const std::vector<ExtremeCase> cases = {
        {"span NaN", pkSpan, NotANumber, pkHeight, 125},
        {"height infinite", pkSpan, 500, pkHeight, Infinity},
        {"arc infinite, span given", pkSpan, 100, pkArcLength, Infinity},
        {"height and arc infinite", pkHeight, Infinity, pkArcLength, Infinity},
        {"radius minus infinity", pkArcLength, 100, pkBendRadius, -Infinity},
        {"angle NaN", pkTangentAngle, NotANumber, pkBendRadius, 100},
    };
    for (const ExtremeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchWindow window;
        const ArchState before = window.state;
        std::vector<ArchState> shown;
        EXPECT_FALSE(CalculateFromPair(window.state, window.saved, window.calculated, c.first, c.firstValue, c.second,
            c.secondValue, [&](const std::string& text) {
                window.messages.push_back(text);
                // Taken while the message is on show: after the call, a restore could already have
                // hidden values that were stored too early.
                shown.push_back(window.state);
            }));
        EXPECT_EQ(window.messages, std::vector<std::string>{OutOfRangeMessage});
        EXPECT_EQ(shown, std::vector<ArchState>{before});
        EXPECT_EQ(window.state, before);
    }
}

TEST(ArchSolverExtreme, RequestRefusesAKindOutsideTheList)
{
    ArchWindow window;
    // Both values are ordinary lengths, so the kind alone brings the refusal.
    ExpectRefused(window, static_cast<TArchParam>(5), 100, pkSpan, 100, OutOfRangeMessage);
}

// A solver reads its inputs from the arch itself, so each row fills in those two fields and leaves
// the others zero.
struct DirectCase {
    const char* name;
    Solver solve;
    ArchState given;
    std::string message;
};

// Called directly, a solver refuses values that are not finite too: NaN
// breaks the first limit it meets, an infinity the limit it breaks, and an
// infinity that keeps them all is out of range.
TEST(ArchSolverExtreme, SolversRefuseValuesThatAreNotFinite)
{
    // Infinite height against infinite arc satisfies height <= arc / pi and gets through to the
    // range check, while an infinite angle exceeds 90 degrees. NaN fails each ordered comparison,
    // so a limit has to be written as a condition that must hold; a test for value <= 0 would let
    // NaN pass.
    const std::vector<DirectCase> cases = {
        {"span-height: span NaN", SolveSpanHeight, {0, 1, NotANumber, 0, 0, 0}, "Пролет арки должен быть больше нуля."},
        {"span-height: span infinite", SolveSpanHeight, {0, 1, Infinity, 0, 0, 0}, OutOfRangeMessage},
        {"span-arc: arc infinite", SolveSpanArc, {0, 0, 1, 0, Infinity, 0}, OutOfRangeMessage},
        {"height-arc: height and arc infinite", SolveHeightArc, {0, Infinity, 0, 0, Infinity, 0}, OutOfRangeMessage},
        {"height-arc: arc NaN", SolveHeightArc, {0, 1, 0, 0, NotANumber, 0}, "Длина дуги должна быть больше нуля."},
        {"radius-angle: radius infinite", SolveRadiusAngle, {0, 0, 0, 45, 0, Infinity}, OutOfRangeMessage},
        {"arc-angle: angle NaN", SolveArcAngle, {0, 0, 0, NotANumber, 100, 0}, AngleMessage},
        {"span-angle: angle infinite", SolveSpanAngle, {0, 0, 100, Infinity, 0, 0}, AngleMessage},
        {"span-radius: radius NaN after the span", SolveSpanRadius, {0, 0, 600, 0, 0, NotANumber},
            "Радиус изгиба должен быть больше нуля."},
        {"height-radius: infinite height breaks its limit", SolveHeightRadius, {0, Infinity, 0, 0, 0, 100},
            "Высота дуги должна быть меньше или равна радиусу изгиба."},
    };
    for (const DirectCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchState arch = c.given;
        bool calculated = false;
        std::vector<std::string> messages;
        c.solve(arch, calculated, [&](const std::string& text) { messages.push_back(text); });
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(calculated);
        // The bytes are compared because NaN is unequal to itself: == would report a difference
        // for an untouched arch.
        EXPECT_EQ(std::memcmp(&arch, &c.given, sizeof arch), 0);
    }
}

// No request hands the search such a target, but it still ends inside its
// range, and with the traps on it raises nothing.
TEST(ArchSolverExtreme, SearchEndsOnTargetsThatAreNotFinite)
{
    for (const ArcSearch& search : {SpanArcSearch, HeightArcSearch}) {
        for (const long double target : {static_cast<long double>(NotANumber), static_cast<long double>(Infinity),
                 -static_cast<long double>(Infinity)}) {
            const double angle = FindAngle(search, target);
            // min() is the smallest positive normal double, not the most negative one. A NaN
            // result would fail here too.
            EXPECT_GE(angle, std::numeric_limits<double>::min());
            EXPECT_LE(angle, search.upper);
        }
    }
}

} // namespace
