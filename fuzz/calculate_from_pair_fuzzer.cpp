// Feeds the arch solver sequences of requests over any two kinds and any two
// doubles, and checks after each one what the window relies on: no field holds
// a NaN or an infinity, a refusal leaves the arch bit for bit as it was, an
// accepted arch is a real circular arc through the given values, a searched
// angle is where its bisection ends, and its sketch and result text show
// numbers and stay inside the window.
#include "arch_checks.h"
#include "arch_search.h"
#include "arch_solver.h"
#include "sketch_plan.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace selvan;

constexpr long double HalfPi = Pi / 2;
constexpr int MaxRequestsPerInput = 6;
// Slack for the rounding of a handful of extended-precision steps.
constexpr long double RoundingSlack = 1e-12L;
// A loose bound on the given pair's ratio; RequireSearched checks the
// searched angle exactly.
constexpr long double SearchSlack = 1.0001e-4L;

// The limits of the solvers, the default arch and the edges of the double range.
constexpr std::array<double, 22> Landmarks{0.0, -0.0, 1.0, 90.0, 90.0001, 1200.0, 1200.0001, 600.0, 500.0, 250.0, 125.0,
    100.0, 0.00001, 1e-300, 1e300, DBL_MAX, DBL_MIN, std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(), 3.141592653589793};

double ConsumeValue(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
    case 1: // what a user types: centimetres with two decimals
        return input.ConsumeIntegralInRange(-200000, 200000) / 100.0;
    case 2: return input.PickValueInArray(Landmarks);
    default: return input.ConsumeFloatingPointInRange(-1e4, 1e4);
    }
}

[[noreturn]] void Fail(const char* what, const ArchState& state)
{
    std::fprintf(stderr, "%s\n  C=%.17g H=%.17g S=%.17g T=%.17g L=%.17g R=%.17g\n", what, state.ComplementAngle,
        state.Height, state.Span, state.TangentAngle, state.ArcLength, state.BendRadius);
    std::abort();
}

void Require(bool holds, const char* what, const ArchState& state)
{
    if (!holds)
        Fail(what, state);
}

bool Near(long double actual, long double expected, long double tolerance)
{
    return std::fabs(actual - expected) <= tolerance;
}

bool IsPair(TArchParam first, TArchParam second, TArchParam a, TArchParam b)
{
    return (first == a && second == b) || (first == b && second == a);
}

// A given length is kept as entered; a given angle is kept converted to radians.
void RequireGivenKept(ArchState state, TArchParam kind, double value)
{
    if (kind != pkTangentAngle) {
        Require(state.*FieldOf(kind) == value, "a given length was not kept", state);
        return;
    }
    const long double radians = value / 180.0L * Pi;
    Require(Near(state.TangentAngle, radians, radians * RoundingSlack + DBL_TRUE_MIN * 4),
        "the given angle was not kept in radians", state);
}

// Half the distance from |value| to the next double: how far storing a value
// may have moved it, an absolute amount where the value is subnormal.
long double StoreRounding(double value)
{
    const double magnitude = std::fabs(value);
    return (static_cast<long double>(std::nextafter(magnitude, INFINITY)) - magnitude) / 2;
}

// The radius-angle solver takes the height from the stored span,
// R - sqrt(R^2 - (S/2)^2), so the span's rounding reaches the height: by e/(R cos T)
// where it changes the square under the root by e, and by no more than sqrt(e)
// where the root is nearly zero, an arch close to a semicircle.
long double SpanRoundingInHeight(const ArchState& state)
{
    const long double moved = StoreRounding(state.Span);
    const long double e = (state.Span * moved) / 2 + (moved * moved) / 4;
    const long double root = state.BendRadius * std::fabs(std::cos(static_cast<long double>(state.TangentAngle)));
    const long double bound = std::sqrt(e);
    return root > 0 ? std::fmin(bound, e / root) : bound;
}

// The angle of a searching solver ends its bisection: g = f - q changes sign
// between T and its neighbouring double on the far side of the root, and no
// nearer miss lies there, the lower one winning a tie; or T is an end of the
// range: the upper one still before the root, or DBL_MIN already past it (a
// ratio below DBL_MIN / 4 for the height).
void RequireSearched(const ArchState& state, const ArcSearch& search, double given)
{
    const long double q = static_cast<long double>(given) / state.ArcLength;
    const auto g = [&](double x) { return search.ratio(x) - q; };
    const auto before = [&](double x) { return search.falling ? g(x) > 0 : g(x) < 0; };
    const double T = state.TangentAngle;
    if ((T == search.upper && before(T)) || (T == DBL_MIN && !before(T)))
        return;
    const double far = std::nextafter(T, before(T) ? INFINITY : 0.0);
    Require(before(far) != before(T), "no sign change next to the searched angle", state);
    const long double miss = std::fabs(g(T)), farMiss = std::fabs(g(far));
    Require(far < T ? miss < farMiss : miss <= farMiss, "the searched angle's neighbour misses less", state);
}

// S = 2 R sin T, H = R (1 - cos T), L = 2 T R. Where T is small, 1 - cos T
// loses digits to cancellation in the solvers' own formulas, so the slack
// grows with 1 / (1 - cos T); the relations are measured against the radius,
// the magnitude every computed length is formed from.
void RequireArc(const ArchState& state, TArchParam first, TArchParam second)
{
    const long double T = state.TangentAngle, R = state.BendRadius;
    Require(T > 0 && T <= Pi, "tangent angle outside (0, pi]", state);
    Require(state.Span > 0 && state.Height >= 0 && state.ArcLength > 0 && R > 0, "a length is not positive", state);
    Require(state.ComplementAngle == static_cast<double>(HalfPi - T), "complement angle is not pi/2 - T", state);

    const long double halfSine = std::sin(T / 2);
    const long double versine = 2 * halfSine * halfSine; // 1 - cos T without cancellation
    const long double slack = RoundingSlack + 8 * LDBL_EPSILON / versine;
    const long double absolute = 8 * DBL_TRUE_MIN;
    Require(Near(state.Span, 2 * R * std::sin(T), slack * 2 * R + absolute), "span is not 2 R sin T", state);

    // The two searching solvers keep their given pair, which meets the ratio
    // of T loosely here and exactly in RequireSearched.
    const bool heightGiven = IsPair(first, second, pkHeight, pkArcLength);
    const long double fromSpan = IsPair(first, second, pkBendRadius, pkTangentAngle) ? SpanRoundingInHeight(state) : 0;
    if (!heightGiven)
        Require(Near(state.Height, R * versine, slack * R + absolute + fromSpan), "height is not R (1 - cos T)", state);
    if (IsPair(first, second, pkSpan, pkArcLength)) {
        const long double ratio = static_cast<long double>(state.Span) / state.ArcLength;
        Require(Near(ratio, std::sin(T) / T, SearchSlack), "span / arc length is far from sin T / T", state);
        RequireSearched(state, SpanArcSearch, state.Span);
    } else if (heightGiven) {
        const long double ratio = static_cast<long double>(state.Height) / state.ArcLength;
        Require(Near(ratio, versine / (2 * T), SearchSlack), "height / arc length is far from (1 - cos T) / 2T", state);
        RequireSearched(state, HeightArcSearch, state.Height);
    } else {
        Require(Near(state.ArcLength, 2 * T * R, slack * state.ArcLength + absolute), "arc length is not 2 T R", state);
    }
}

// FormatValue writes INF or NAN where no number can be shown.
bool ShowsNumbers(const std::string& text)
{
    return text.find("INF") == std::string::npos && text.find("NAN") == std::string::npos;
}

// The sketch of any accepted arch: coordinates near the window of 232 pixels, numbers in every text.
void RequireDrawable(const ArchState& state)
{
    constexpr int Reach = 1000;
    const SketchPlan plan = PlanSketch(state, SketchLayout{}, {.ClientWidth = 232, .FontHeight = -11}, ".");
    for (const SketchOp& op : plan.Ops) {
        for (const SketchPoint& point : op.Points)
            Require(std::abs(point.X) <= Reach && std::abs(point.Y) <= Reach, "a sketch point far outside", state);
        Require(ShowsNumbers(op.Text), "a label shows no number", state);
    }
    Require(ShowsNumbers(plan.ResultText), "the result text shows no number", state);
}

void RunRequest(ArchState& state, SavedState& saved, FuzzedDataProvider& input)
{
    const auto first = static_cast<TArchParam>(input.ConsumeIntegralInRange(0, 4));
    const auto second = static_cast<TArchParam>(input.ConsumeIntegralInRange(0, 4));
    const double firstValue = ConsumeValue(input);
    const double secondValue = ConsumeValue(input);

    const ArchState before = state;
    int messages = 0;
    const MessageReporter report = [&](const std::string& text) {
        Require(!text.empty(), "an empty message", state);
        ++messages;
    };
    bool calculated = true;
    const bool solved = CalculateFromPair(state, saved, calculated, first, firstValue, second, secondValue, report);

    Require(AllFinite(state), "a field is NaN or infinite", state);
    Require(calculated == solved, "Calculated disagrees with the result", state);
    Require(messages == (solved ? 0 : 1), "not exactly one message per refusal", state);
    if (!solved) {
        Require(std::memcmp(&state, &before, sizeof state) == 0, "a refusal changed the arch", state);
        return;
    }
    Require(first != second, "a single kind was solved", state);
    RequireGivenKept(state, first, firstValue);
    RequireGivenKept(state, second, secondValue);
    RequireArc(state, first, second);
    RequireDrawable(state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // The arch the window starts with.
    ArchState state{};
    state.Span = 500;
    state.Height = 125;
    bool calculated = false;
    SolveSpanHeight(state, calculated, [](const std::string&) { std::abort(); });
    SavedState saved{};

    for (int request = 0; request < MaxRequestsPerInput && input.remaining_bytes() > 0; ++request)
        RunRequest(state, saved, input);
    return 0;
}
