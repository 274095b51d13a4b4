/*
 * Works out a whole circular arch from two of its five quantities. CalculateFromPair saves the
 * arch, looks the pair up in PairSolvers, writes the two entered values into the state and runs
 * the solver it found. The solver tests the limits through Admitted, then fills a copy of the
 * state through a chain of Store calls, each step reading the doubles stored before it. Commit
 * copies the result back and sets `calculated`, or reports that a quantity did not fit.
 * CalculateFromPair reads that flag to tell success from refusal, and on refusal puts the saved
 * arch back.
 */
#include "arch_solver.h"

#include "arch_search.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

namespace selvan {
namespace {

using Extended = long double;
// The formulas keep every shown digit only with the x87 format's 64 mantissa
// digits or more; a long double no wider than double would lose them.
static_assert(std::numeric_limits<Extended>::digits >= 64,
    "Selvan's solvers need a long double of at least 64 mantissa digits (the x87 extended type or wider)");

// Doubling and halving are exact, so these are the nearest extended values of 2 pi and pi/2.
constexpr Extended TwoPi = 2 * Pi;
constexpr Extended HalfPi = Pi / 2;

// In centimetres. Only SolveSpanRadius applies it; the other solvers that are given a span put no
// such ceiling on it.
constexpr Extended SpanLimit = 1200;
constexpr Extended ArcLimit = 1200;
// In degrees, so it must be compared with the entered angle before Radians converts it.
constexpr Extended AngleLimit = 90;

// The texts below spell out 1200 and 90 themselves, so a change to SpanLimit, ArcLimit or
// AngleLimit needs the matching text changed too.
constexpr const char* SpanPositive = "Пролет арки должен быть больше нуля.";
constexpr const char* SpanInLimit = "Пролет должен быть больше нуля и меньше или равен 1200см.";
constexpr const char* HeightPositive = "Высота арки должна быть больше нуля.";
constexpr const char* HeightUpToHalfSpan = "Высота арки должна быть меньше либо равна 1/2 пролета арки.";
constexpr const char* HeightUpToArcByPi = "Высота арки должна быть меньше либо равна отношения длины арки к pi.";
constexpr const char* HeightUpToRadius = "Высота дуги должна быть меньше или равна радиусу изгиба.";
constexpr const char* ArcPositive = "Длина дуги должна быть больше нуля.";
constexpr const char* ArcInLimit = "Длина дуги должна быть больше нуля и меньше либо равна 1200см.";
constexpr const char* ArcLongerThanSpan = "Длина дуги должна быть больше пролета арки.";
constexpr const char* ArcUpToHalfCircle = "Длина дуги должна быть меньше или равена R*pi.";
constexpr const char* RadiusPositive = "Радиус изгиба должен быть больше нуля.";
constexpr const char* RadiusFromHalfSpan = "Радиус изгиба должен быть больше или равен 1/2 пролета.";
constexpr const char* AngleInLimit = "Угол касательной должен быть >0 и <=90 градусам.";
constexpr const char* OutOfRange = "Расчет невозможен: значения вне допустимого диапазона.";
constexpr const char* SameKind = "По одному параметру считать нельзя!";

// Quiet comparisons: a NaN breaks the limit without raising the invalid flag.
bool Above(Extended value, Extended limit)
{
    return std::isgreater(value, limit);
}
bool AtMost(Extended value, Extended limit)
{
    return std::islessequal(value, limit);
}
// The range is open at zero and closed at the limit: an angle of 90 passes, 0 does not, and a NaN
// fails both comparisons.
bool InRange(Extended value, Extended limit)
{
    return Above(value, 0) && AtMost(value, limit);
}

// The extended values that round to a positive finite double lie strictly
// between half the smallest subnormal and half an ulp above the largest double.
constexpr Extended RoundsToZero = 0x1p-1075L;
// Both bounds are exact ties, which round-to-nearest-even sends to zero and to infinity, so Store
// has to compare strictly.
constexpr Extended RoundsToInfinity = 0x1.fffffffffffff8p1023L;

// Every field keeps its value rounded to double, and later steps read that
// double. A value that no positive finite double holds, or a quotient that
// could not be formed, is not stored: the solver gives up rather than compute
// on from it, and the rounding itself can never overflow.
bool Store(double& field, std::optional<Extended> value)
{
    // The empty case is tested first because the comparisons dereference the value. A zero, a
    // negative number or a NaN fails the first comparison and is refused as well.
    if (!value || !(std::isgreater(*value, RoundsToZero) && std::isless(*value, RoundsToInfinity)))
        return false;
    field = static_cast<double>(*value);
    return true;
}

// Empty for a zero divisor. Dividends and divisors made from doubles keep the
// quotient far inside the extended range.
std::optional<Extended> Quotient(Extended dividend, Extended divisor)
{
    // The empty result passes straight into Store, which answers false, so the solver ends in the
    // out-of-range message instead of a division trap.
    if (divisor == 0)
        return std::nullopt;
    return dividend / divisor;
}

// Needs x in [-1, 1], or the root would be of a negative number. Using atan2 avoids a division by
// that root: x = 1 gives atan2(1, 0), which is pi/2.
Extended ArcSin(Extended x)
{
    return std::atan2(x, std::sqrt(1 - x * x));
}
// Same precondition as ArcSin. SolveHeightRadius passes 0 when height equals radius, and atan2(1,
// 0) then gives pi/2, the semicircle.
Extended ArcCos(Extended x)
{
    return std::atan2(std::sqrt(1 - x * x), x);
}

// Dividing first makes 90 degrees exactly 0.5, so the result is exactly HalfPi before it is
// rounded into the field.
Extended Radians(Extended degrees)
{
    return (degrees / 180) * Pi;
}
// The fraction 2T/2pi of the circumference 2 pi R, in this order.
Extended ArcLengthOf(Extended angle, Extended radius)
{
    // For an angle of pi/2 and a radius of 100 the steps give 0.5, then 1, then pi, then about
    // 314.16. Regrouping the factors could change the last bit of the result.
    return ((((2 * angle) / TwoPi) * 2) * Pi) * radius;
}
// The tangent angle is half the arc's central angle, so half the chord is R sin T: 30 degrees and
// a radius of 100 give a span of 100.
Extended SpanOf(Extended angle, Extended radius)
{
    return std::sin(angle) * (2 * radius);
}
// Past pi/2 the cosine is negative and the height exceeds the radius, as it should for the tall
// arches of SolveSpanArc.
Extended HeightOf(Extended angle, Extended radius)
{
    return radius - std::cos(angle) * radius;
}
// Pythagoras on the radius and half the span: 160 and 100 give 100 - sqrt(10000 - 6400) = 40. Half
// the span must not exceed the radius, and the result is the lower of the two arcs on that chord.
Extended HeightFromSpan(Extended span, Extended radius)
{
    return radius - std::sqrt(radius * radius - (0.5L * span) * (0.5L * span));
}
// 1 - cos T as 2 sin^2(T/2), which keeps its digits however flat the arch;
// halving the stored angle is exact.
Extended Versine(Extended angle)
{
    const Extended halfSine = std::sin(0.5L * angle);
    return 2.0L * (halfSine * halfSine);
}
// Inverts H = R (1 - cos T): a height of 40 with a cosine of 0.6 gives 40 / 0.4 = 100.
std::optional<Extended> RadiusFromHeight(Extended height, Extended angle)
{
    return Quotient(height, Versine(angle));
}
// Inverts SpanOf. The largest angle FindAngle can hand over is the double nearest pi, which lies
// just below pi, so the sine stays positive.
std::optional<Extended> RadiusFromSpan(Extended span, Extended angle)
{
    return Quotient(span, std::sin(angle) * 2);
}
std::optional<Extended> RadiusFromArc(Extended arc, Extended angle)
{
    return Quotient(arc, 2 * angle);
}
// Does not go through Store, because a complement may be negative: SolveSpanArc yields angles
// above pi/2. For 90 degrees it comes to about 6.1e-17 rather than zero, as the stored angle is a
// rounded pi/2.
double ComplementOf(double angle)
{
    return static_cast<double>(HalfPi - angle);
}

// One limit of a solver and the message shown when the values break it.
struct Check {
    // Worked out while the solver builds its list, before Admitted looks at any entry. Every
    // condition is therefore evaluated even when an earlier one fails, and so they divide by
    // constants alone.
    bool accepted;
    const char* message;
};

// Reports the first broken limit. Given values that keep every limit but are
// infinite leave no arch to compute and are refused as out of range.
bool Admitted(std::initializer_list<Extended> given, std::initializer_list<Check> checks, const MessageReporter& report)
{
    // The order of the list decides which message the user sees when several limits are broken.
    for (const Check& check : checks) {
        if (!check.accepted) {
            report(check.message);
            return false;
        }
    }
    // An infinite span with a height of 5, for example, keeps every limit of SolveSpanHeight and
    // is stopped here.
    if (!std::ranges::all_of(given, [](Extended value) { return std::isfinite(value); })) {
        report(OutOfRange);
        return false;
    }
    return true;
}

// The last step of every solver: the whole solved arch at once, its
// complement included, or, if a quantity could not be stored, only the message.
void Commit(ArchState& state, ArchState solved, bool stored, bool& calculated, const MessageReporter& report)
{
    if (!stored) {
        report(OutOfRange);
        return;
    }
    // Derived from the stored radians, so it must follow the whole chain of Store calls.
    solved.ComplementAngle = ComplementOf(solved.TangentAngle);
    state = solved;
    calculated = true;
}

using Solver = void (*)(ArchState&, bool&, const MessageReporter&);

struct PairSolver {
    TArchParam first;
    TArchParam second;
    Solver solve;
};

// One row for each unordered pair of the five kinds, 5 * 4 / 2 = 10. A new kind needs a row with
// each existing one and an entry in FieldOf.
constexpr PairSolver PairSolvers[] = {
    {pkSpan, pkHeight, SolveSpanHeight},
    {pkSpan, pkArcLength, SolveSpanArc},
    {pkSpan, pkBendRadius, SolveSpanRadius},
    {pkSpan, pkTangentAngle, SolveSpanAngle},
    {pkHeight, pkArcLength, SolveHeightArc},
    {pkHeight, pkBendRadius, SolveHeightRadius},
    {pkHeight, pkTangentAngle, SolveHeightAngle},
    {pkArcLength, pkBendRadius, SolveArcRadius},
    {pkArcLength, pkTangentAngle, SolveArcAngle},
    {pkBendRadius, pkTangentAngle, SolveRadiusAngle},
};

// Empty for two equal kinds or a value outside TArchParam.
Solver SolverOf(TArchParam first, TArchParam second)
{
    // Both orders are tried, so height with span finds the same row as span with height.
    for (const PairSolver& pair : PairSolvers) {
        if ((pair.first == first && pair.second == second) || (pair.first == second && pair.second == first))
            return pair.solve;
    }
    return nullptr;
}

} // namespace

// Uses tan(T/2) = 2H/S. Span 160 and height 40 give T = 2 atan(0.5), about 0.9273, then a radius
// of 100 and an arc of about 185.46. The limit of half the span keeps T at or below pi/2.
void SolveSpanHeight(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended span = state.Span;
    const Extended height = state.Height;
    if (!Admitted({span, height},
            {{Above(span, 0), SpanPositive}, {Above(height, 0), HeightPositive},
                {AtMost(height, span / 2), HeightUpToHalfSpan}},
            report))
        return;
    ArchState solved = state;
    // The && chain runs left to right and stops at the first value that does not fit, so no later
    // formula reads a field that was not stored.
    const bool stored = Store(solved.TangentAngle, 2 * std::atan((2 * height) / span)) &&
                        Store(solved.BendRadius, RadiusFromHeight(height, solved.TangentAngle)) &&
                        Store(solved.ArcLength, ArcLengthOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, stored, calculated, report);
}

// sin T / T = span / arc has no closed solution for T, hence the search. A ratio of 2/pi gives the
// semicircle, and a smaller one an angle above pi/2.
void SolveSpanArc(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended span = state.Span;
    const Extended arc = state.ArcLength;
    if (!Admitted({span, arc},
            {{Above(span, 0), SpanPositive}, {Above(arc, 0), ArcPositive}, {Above(arc, span), ArcLongerThanSpan}},
            report))
        return;
    ArchState solved = state;
    const bool stored = Store(solved.TangentAngle, FindAngle(SpanArcSearch, span / arc)) &&
                        Store(solved.BendRadius, RadiusFromSpan(span, solved.TangentAngle)) &&
                        Store(solved.Height, HeightOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, stored, calculated, report);
}

// Two arcs share a given span and radius; the arcsine picks the one with T up to pi/2, matching
// HeightFromSpan. Span 160 and radius 100 give height 40, sine 0.8 and an arc of about 185.46.
void SolveSpanRadius(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended span = state.Span;
    const Extended radius = state.BendRadius;
    if (!Admitted({span, radius},
            {{InRange(span, SpanLimit), SpanInLimit}, {Above(radius, 0), RadiusPositive},
                {AtMost(span / 2, radius), RadiusFromHalfSpan}},
            report))
        return;
    ArchState solved = state;
    const bool stored = Store(solved.Height, HeightFromSpan(span, radius)) &&
                        Store(solved.TangentAngle, ArcSin((0.5L * span) / radius)) &&
                        Store(solved.ArcLength, ArcLengthOf(solved.TangentAngle, radius));
    Commit(state, solved, stored, calculated, report);
}

void SolveSpanAngle(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended span = state.Span;
    const Extended angle = state.TangentAngle;
    if (!Admitted({span, angle}, {{InRange(angle, AngleLimit), AngleInLimit}, {Above(span, 0), SpanPositive}}, report))
        return;
    ArchState solved = state;
    // Replaces the degrees in the copy with radians and must come first, since every later step
    // takes radians. The caller's state keeps the degrees until Commit.
    const bool stored = Store(solved.TangentAngle, Radians(angle)) &&
                        Store(solved.BendRadius, RadiusFromSpan(span, solved.TangentAngle)) &&
                        Store(solved.Height, HeightOf(solved.TangentAngle, solved.BendRadius)) &&
                        Store(solved.ArcLength, ArcLengthOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, stored, calculated, report);
}

// The limit arc / pi is the semicircle, where HeightArcSearch ends. For a greater height FindAngle
// would return its upper end, an arch that does not have the given height.
void SolveHeightArc(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended height = state.Height;
    const Extended arc = state.ArcLength;
    if (!Admitted({height, arc},
            {{Above(height, 0), HeightPositive}, {Above(arc, 0), ArcPositive},
                {AtMost(height, arc / Pi), HeightUpToArcByPi}},
            report))
        return;
    ArchState solved = state;
    const bool stored = Store(solved.TangentAngle, FindAngle(HeightArcSearch, height / arc)) &&
                        Store(solved.BendRadius, RadiusFromArc(arc, solved.TangentAngle)) &&
                        Store(solved.Span, SpanOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, stored, calculated, report);
}

// Uses cos T = (R - H) / R: height 40 and radius 100 give 0.6, so T is about 0.9273, the arc about
// 185.46 and the span 160.
void SolveHeightRadius(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended height = state.Height;
    const Extended radius = state.BendRadius;
    if (!Admitted({height, radius},
            {{Above(height, 0), HeightPositive}, {Above(radius, 0), RadiusPositive},
                {AtMost(height, radius), HeightUpToRadius}},
            report))
        return;
    ArchState solved = state;
    const bool stored = Store(solved.TangentAngle, ArcCos((radius - height) / radius)) &&
                        Store(solved.ArcLength, ArcLengthOf(solved.TangentAngle, radius)) &&
                        Store(solved.Span, SpanOf(solved.TangentAngle, radius));
    Commit(state, solved, stored, calculated, report);
}

// Height 50 at 60 degrees gives a radius of 50 / 0.5 = 100, a span of about 173.21 and an arc of
// about 209.44.
void SolveHeightAngle(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended height = state.Height;
    const Extended angle = state.TangentAngle;
    if (!Admitted({height, angle}, {{InRange(angle, AngleLimit), AngleInLimit}, {Above(height, 0), HeightPositive}},
            report))
        return;
    ArchState solved = state;
    const bool stored = Store(solved.TangentAngle, Radians(angle)) &&
                        Store(solved.BendRadius, RadiusFromHeight(height, solved.TangentAngle)) &&
                        Store(solved.Span, SpanOf(solved.TangentAngle, solved.BendRadius)) &&
                        Store(solved.ArcLength, ArcLengthOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, stored, calculated, report);
}

// Inverts arc = 2TR: arc 200 and radius 100 give T = 1, a height of about 45.97 and a span of
// about 168.29. The limit pi R keeps T within pi/2.
void SolveArcRadius(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended arc = state.ArcLength;
    const Extended radius = state.BendRadius;
    if (!Admitted({arc, radius},
            {{InRange(arc, ArcLimit), ArcInLimit}, {Above(radius, 0), RadiusPositive},
                {AtMost(arc, Pi * radius), ArcUpToHalfCircle}},
            report))
        return;
    ArchState solved = state;
    const bool stored = Store(solved.TangentAngle, (arc / radius) / 2) &&
                        Store(solved.Height, HeightOf(solved.TangentAngle, radius)) &&
                        Store(solved.Span, SpanOf(solved.TangentAngle, radius));
    Commit(state, solved, stored, calculated, report);
}

// Arc 200 at 90 degrees gives a radius of 200 / pi, about 63.66, the same height and a span of
// about 127.32.
void SolveArcAngle(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended arc = state.ArcLength;
    const Extended angle = state.TangentAngle;
    if (!Admitted({arc, angle}, {{InRange(angle, AngleLimit), AngleInLimit}, {InRange(arc, ArcLimit), ArcInLimit}},
            report))
        return;
    ArchState solved = state;
    const bool stored = Store(solved.TangentAngle, Radians(angle)) &&
                        Store(solved.BendRadius, RadiusFromArc(arc, solved.TangentAngle)) &&
                        Store(solved.Span, SpanOf(solved.TangentAngle, solved.BendRadius)) &&
                        Store(solved.Height, HeightOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, stored, calculated, report);
}

void SolveRadiusAngle(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended radius = state.BendRadius;
    const Extended angle = state.TangentAngle;
    if (!Admitted({radius, angle}, {{InRange(angle, AngleLimit), AngleInLimit}, {Above(radius, 0), RadiusPositive}},
            report))
        return;
    ArchState solved = state;
    const bool stored = Store(solved.TangentAngle, Radians(angle)) &&
                        Store(solved.ArcLength, ArcLengthOf(solved.TangentAngle, radius)) &&
                        Store(solved.Span, SpanOf(solved.TangentAngle, radius)) &&
                        Store(solved.Height, HeightFromSpan(solved.Span, radius));
    Commit(state, solved, stored, calculated, report);
}

ArchField FieldOf(TArchParam kind)
{
    // Indexed by the enumerator's value, so the order must follow TArchParam. CalculateFromPair
    // calls this only after SolverOf has found a row, which rules out other values.
    constexpr ArchField Fields[] = {&ArchState::Span, &ArchState::Height, &ArchState::ArcLength, &ArchState::BendRadius,
        &ArchState::TangentAngle};
    return Fields[kind];
}

void SaveState(const ArchState& state, SavedState& saved)
{
    // Filled by position, in the order SavedState declares its members. All are doubles, so a
    // swapped pair would compile unnoticed.
    saved = {state.Height, state.Span, state.TangentAngle, state.ArcLength, state.BendRadius};
}

void RestoreState(const SavedState& saved, ArchState& state)
{
    state.Height = saved.Height;
    state.Span = saved.Span;
    state.TangentAngle = saved.TangentAngle;
    state.ArcLength = saved.ArcLength;
    state.BendRadius = saved.BendRadius;
    // Must follow the line that puts the tangent angle back, and relies on the saved angle being
    // in radians.
    state.ComplementAngle = ComplementOf(state.TangentAngle);
}

bool CalculateFromPair(ArchState& state, SavedState& saved, bool& calculated, TArchParam first, double firstValue,
    TArchParam second, double secondValue, const MessageReporter& report)
{
    // Comes before every return, so `saved` holds the arch as it stood even when the request is
    // refused.
    SaveState(state, saved);
    calculated = false;
    if (first == second) {
        report(SameKind);
        return false;
    }
    const Solver solve = SolverOf(first, second);
    // Refused before anything is stored, so that the arch never holds such a value.
    if (!solve || !std::isfinite(firstValue) || !std::isfinite(secondValue)) {
        report(OutOfRange);
        return false;
    }
    state.*FieldOf(first) = firstValue;
    state.*FieldOf(second) = secondValue;
    // A refusing solver has already shown its own message, so none is added below.
    solve(state, calculated, report);
    if (calculated)
        return true;
    // The solver left its fields alone, but the two entered values are still in the state, an
    // angle among them in degrees.
    RestoreState(saved, state);
    return false;
}

} // namespace selvan
