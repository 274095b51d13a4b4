#include "arch_solver.h"

#include "arch_search.h"

#include <cmath>
#include <initializer_list>

namespace selvan {
namespace {

using Extended = long double;

constexpr Extended Pi = 3.1415926535897932385L;
constexpr Extended TwoPi = 6.283185307179586477L;
constexpr Extended HalfPi = 1.5707963267948966193L;

constexpr Extended SpanLimit = 1200;
constexpr Extended ArcLimit = 1200;
constexpr Extended AngleLimit = 90;

constexpr const char* SpanPositive = "Пролет арки должен быть больше нуля.";
constexpr const char* SpanInLimit = "Пролет должен быть больше нуля и меньше или равен 1200см.";
constexpr const char* HeightPositive = "Высота арки должна быть больше нуля.";
constexpr const char* HeightUpToHalfSpan = "Высота арки должна быть меньше либо равна 1/2 пролета арки.";
constexpr const char* HeightUpToArcByPi =
    "Высота арки должна быть меньше либо равна отношения длины арки к pi.";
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

// Every field keeps its value rounded to double; later steps read that double.
double Stored(Extended value) { return static_cast<double>(value); }

Extended ArcSin(Extended x) { return std::atan2(x, std::sqrt(1 - x * x)); }
Extended ArcCos(Extended x) { return std::atan2(std::sqrt(1 - x * x), x); }

Extended Radians(Extended degrees) { return (degrees / 180) * Pi; }
// The fraction 2T/2pi of the circumference 2 pi R, in this order.
Extended ArcLengthOf(Extended angle, Extended radius) { return ((((2 * angle) / TwoPi) * 2) * Pi) * radius; }
Extended SpanOf(Extended angle, Extended radius) { return std::sin(angle) * (2 * radius); }
Extended HeightOf(Extended angle, Extended radius) { return radius - std::cos(angle) * radius; }
Extended HeightFromSpan(Extended span, Extended radius)
{
    return radius - std::sqrt(radius * radius - (0.5L * span) * (0.5L * span));
}
Extended RadiusFromSpan(Extended span, Extended angle) { return span / (std::sin(angle) * 2); }
Extended RadiusFromHeight(Extended height, Extended angle) { return height / (1 - std::cos(angle)); }
Extended RadiusFromArc(Extended arc, Extended angle) { return arc / (2 * angle); }
double ComplementOf(double angle) { return Stored(HalfPi - angle); }

// One limit of a solver and the message shown when the values break it.
struct Check {
    bool accepted;
    const char* message;
};

// Reports the first broken limit; true when the values keep them all.
bool Accepted(std::initializer_list<Check> checks, const MessageReporter& report)
{
    for (const Check& check : checks) {
        if (!check.accepted) {
            report(check.message);
            return false;
        }
    }
    return true;
}

// A solved arch is kept only if every quantity is a positive finite double:
// beyond the double range, or rounded away to zero, it is no arch to draw.
bool Representable(const ArchState& arch)
{
    for (const double quantity : {arch.Height, arch.Span, arch.TangentAngle, arch.ArcLength, arch.BendRadius}) {
        if (!(std::isfinite(quantity) && quantity > 0))
            return false;
    }
    return true;
}

// The last step of every solver: the complement, then the whole solved arch
// at once or, if it cannot be represented, nothing but the message.
void Commit(ArchState& state, ArchState solved, bool& calculated, const MessageReporter& report)
{
    solved.ComplementAngle = ComplementOf(solved.TangentAngle);
    if (!Representable(solved)) {
        report(OutOfRange);
        return;
    }
    state = solved;
    calculated = true;
}

// The searching solvers: the tangent angle whose ratio matches `target`.
std::optional<double> SearchAngle(const FixedStepScan& scan, long double (*ratio)(double), Extended target)
{
    return FindFirstWithin(scan, ratio, target, ArcScanTolerance);
}

using Solver = void (*)(ArchState&, bool&, const MessageReporter&);

struct PairSolver {
    TArchParam first;
    TArchParam second;
    Solver solve;
};

constexpr PairSolver PairSolvers[] = {
    {pkSpan, pkHeight, SolveSpanHeight},          {pkSpan, pkArcLength, SolveSpanArc},
    {pkSpan, pkBendRadius, SolveSpanRadius},      {pkSpan, pkTangentAngle, SolveSpanAngle},
    {pkHeight, pkArcLength, SolveHeightArc},      {pkHeight, pkBendRadius, SolveHeightRadius},
    {pkHeight, pkTangentAngle, SolveHeightAngle}, {pkArcLength, pkBendRadius, SolveArcRadius},
    {pkArcLength, pkTangentAngle, SolveArcAngle}, {pkBendRadius, pkTangentAngle, SolveRadiusAngle},
};

// Empty for two equal kinds or a value outside TArchParam.
Solver SolverOf(TArchParam first, TArchParam second)
{
    for (const PairSolver& pair : PairSolvers) {
        if ((pair.first == first && pair.second == second) || (pair.first == second && pair.second == first))
            return pair.solve;
    }
    return nullptr;
}

double ArchState::*FieldOf(TArchParam kind)
{
    constexpr double ArchState::*Fields[] = {&ArchState::Span, &ArchState::Height, &ArchState::ArcLength,
                                             &ArchState::BendRadius, &ArchState::TangentAngle};
    return Fields[kind];
}

} // namespace

void SolveSpanHeight(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended span = state.Span;
    const Extended height = state.Height;
    if (!Accepted({{span > 0, SpanPositive}, {height > 0, HeightPositive}, {height <= span / 2, HeightUpToHalfSpan}},
                  report))
        return;
    ArchState solved = state;
    solved.TangentAngle = Stored(2 * std::atan((2 * height) / span));
    solved.BendRadius = Stored(RadiusFromHeight(height, solved.TangentAngle));
    solved.ArcLength = Stored(ArcLengthOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, calculated, report);
}

void SolveSpanArc(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended span = state.Span;
    const Extended arc = state.ArcLength;
    if (!Accepted({{span > 0, SpanPositive}, {arc > 0, ArcPositive}, {arc > span, ArcLongerThanSpan}}, report))
        return;
    const auto angle = SearchAngle(SpanArcScan, SpanArcRatio, span / arc);
    if (!angle) {
        report(OutOfRange);
        return;
    }
    ArchState solved = state;
    solved.TangentAngle = *angle;
    solved.BendRadius = Stored(RadiusFromSpan(span, solved.TangentAngle));
    solved.Height = Stored(HeightOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, calculated, report);
}

void SolveSpanRadius(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended span = state.Span;
    const Extended radius = state.BendRadius;
    if (!Accepted({{span > 0 && span <= SpanLimit, SpanInLimit},
                   {radius > 0, RadiusPositive},
                   {span / 2 <= radius, RadiusFromHalfSpan}},
                  report))
        return;
    ArchState solved = state;
    solved.Height = Stored(HeightFromSpan(span, radius));
    solved.TangentAngle = Stored(ArcSin((0.5L * span) / radius));
    solved.ArcLength = Stored(ArcLengthOf(solved.TangentAngle, radius));
    Commit(state, solved, calculated, report);
}

void SolveSpanAngle(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended span = state.Span;
    const Extended angle = state.TangentAngle;
    if (!Accepted({{angle > 0 && angle <= AngleLimit, AngleInLimit}, {span > 0, SpanPositive}}, report))
        return;
    ArchState solved = state;
    solved.TangentAngle = Stored(Radians(angle));
    solved.BendRadius = Stored(RadiusFromSpan(span, solved.TangentAngle));
    solved.Height = Stored(HeightOf(solved.TangentAngle, solved.BendRadius));
    solved.ArcLength = Stored(ArcLengthOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, calculated, report);
}

void SolveHeightArc(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended height = state.Height;
    const Extended arc = state.ArcLength;
    if (!Accepted({{height > 0, HeightPositive}, {arc > 0, ArcPositive}, {height <= arc / Pi, HeightUpToArcByPi}},
                  report))
        return;
    const auto angle = SearchAngle(HeightArcScan, HeightArcRatio, height / arc);
    if (!angle) {
        report(OutOfRange);
        return;
    }
    ArchState solved = state;
    solved.TangentAngle = *angle;
    solved.BendRadius = Stored(RadiusFromArc(arc, solved.TangentAngle));
    solved.Span = Stored(SpanOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, calculated, report);
}

void SolveHeightRadius(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended height = state.Height;
    const Extended radius = state.BendRadius;
    if (!Accepted({{height > 0, HeightPositive}, {radius > 0, RadiusPositive}, {height <= radius, HeightUpToRadius}},
                  report))
        return;
    ArchState solved = state;
    solved.TangentAngle = Stored(ArcCos((radius - height) / radius));
    solved.ArcLength = Stored(ArcLengthOf(solved.TangentAngle, radius));
    solved.Span = Stored(SpanOf(solved.TangentAngle, radius));
    Commit(state, solved, calculated, report);
}

void SolveHeightAngle(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended height = state.Height;
    const Extended angle = state.TangentAngle;
    if (!Accepted({{angle > 0 && angle <= AngleLimit, AngleInLimit}, {height > 0, HeightPositive}}, report))
        return;
    ArchState solved = state;
    solved.TangentAngle = Stored(Radians(angle));
    solved.BendRadius = Stored(RadiusFromHeight(height, solved.TangentAngle));
    solved.Span = Stored(SpanOf(solved.TangentAngle, solved.BendRadius));
    solved.ArcLength = Stored(ArcLengthOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, calculated, report);
}

void SolveArcRadius(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended arc = state.ArcLength;
    const Extended radius = state.BendRadius;
    if (!Accepted({{arc > 0 && arc <= ArcLimit, ArcInLimit},
                   {radius > 0, RadiusPositive},
                   {arc <= Pi * radius, ArcUpToHalfCircle}},
                  report))
        return;
    ArchState solved = state;
    solved.TangentAngle = Stored((arc / radius) / 2);
    solved.Height = Stored(HeightOf(solved.TangentAngle, radius));
    solved.Span = Stored(SpanOf(solved.TangentAngle, radius));
    Commit(state, solved, calculated, report);
}

void SolveArcAngle(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended arc = state.ArcLength;
    const Extended angle = state.TangentAngle;
    if (!Accepted({{angle > 0 && angle <= AngleLimit, AngleInLimit}, {arc > 0 && arc <= ArcLimit, ArcInLimit}},
                  report))
        return;
    ArchState solved = state;
    solved.TangentAngle = Stored(Radians(angle));
    solved.BendRadius = Stored(RadiusFromArc(arc, solved.TangentAngle));
    solved.Span = Stored(SpanOf(solved.TangentAngle, solved.BendRadius));
    solved.Height = Stored(HeightOf(solved.TangentAngle, solved.BendRadius));
    Commit(state, solved, calculated, report);
}

void SolveRadiusAngle(ArchState& state, bool& calculated, const MessageReporter& report)
{
    const Extended radius = state.BendRadius;
    const Extended angle = state.TangentAngle;
    if (!Accepted({{angle > 0 && angle <= AngleLimit, AngleInLimit}, {radius > 0, RadiusPositive}}, report))
        return;
    ArchState solved = state;
    solved.TangentAngle = Stored(Radians(angle));
    solved.ArcLength = Stored(ArcLengthOf(solved.TangentAngle, radius));
    solved.Span = Stored(SpanOf(solved.TangentAngle, radius));
    solved.Height = Stored(HeightFromSpan(solved.Span, radius));
    Commit(state, solved, calculated, report);
}

void SaveState(const ArchState& state, SavedState& saved)
{
    saved = {state.Height, state.Span, state.TangentAngle, state.ArcLength, state.BendRadius};
}

void RestoreState(const SavedState& saved, ArchState& state)
{
    state.Height = saved.Height;
    state.Span = saved.Span;
    state.TangentAngle = saved.TangentAngle;
    state.ArcLength = saved.ArcLength;
    state.BendRadius = saved.BendRadius;
    state.ComplementAngle = ComplementOf(state.TangentAngle);
}

bool CalculateFromPair(ArchState& state, SavedState& saved, bool& calculated,
                       TArchParam first, double firstValue,
                       TArchParam second, double secondValue,
                       const MessageReporter& report)
{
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
    solve(state, calculated, report);
    if (calculated)
        return true;
    RestoreState(saved, state);
    return false;
}

} // namespace selvan
