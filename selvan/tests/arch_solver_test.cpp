/*
 * Checks the arch solvers and the request built over them, both for the arches they give and for
 * the requests they refuse. Most checks go through an ArchWindow made for the case at hand, whose
 * constructor has already solved the default arch, so that a refusal has a known arch to return
 * to. A request takes the tangent angle in degrees, while a solved arch holds it in radians, and
 * the tables follow that split. Results are compared in three strengths: within a relative
 * tolerance, to 12 significant digits, or bit for bit where the formula itself is being held.
 */
#include "arch_request.h"
#include "arch_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace selvan;

namespace {

// Halving the extended pi is exact, so this is the solvers' pi/2 whatever the width of long double.
constexpr long double HalfPi = Pi / 2;
// 180 / pi, to turn an angle in radians into the degrees a request takes.
constexpr double DegreesPerRadian = 57.295779513082320877;

// The default arch, span 500 and height 125, to full double accuracy.
constexpr double DefaultSpan = 500;
constexpr double DefaultHeight = 125;
// From half the span and the height: (250 * 250 + 125 * 125) / (2 * 125) = 78125 / 250 = 312.5.
constexpr double DefaultRadius = 312.5;
// Half the tangent angle has the tangent height / half span = 125 / 250, hence the 1/2.
constexpr double DefaultAngle = 0.92729521800161223243; // 2 atan(1/2)
// The arc spans twice the tangent angle at the centre, so its length is 2 * 0.927295 * 312.5,
// about 579.5595.
constexpr double DefaultArc = 2 * DefaultAngle * DefaultRadius;

const std::string AngleMessage = "Угол касательной должен быть >0 и <=90 градусам.";
const std::string SameKindMessage = "По одному параметру считать нельзя!";

// The tests that loop over kinds take them from here, so a kind left out of this list would drop
// out of them without a failure.
const TArchParam AllKinds[] = {pkSpan, pkHeight, pkArcLength, pkBendRadius, pkTangentAngle};

// The five quantities; the angle in radians.
struct Quantities {
    double span;
    double height;
    double arc;
    double radius;
    double angle;
};

// Compares the five quantities, each within relativeTolerance of its own expected value, so a span
// of 500 and an angle below 1 are held equally tightly. An expected zero would leave no tolerance
// at all.
void ExpectQuantities(const ArchState& arch, const Quantities& expected, double relativeTolerance)
{
    const auto near = [&](double actual, double wanted, const char* name) {
        EXPECT_NEAR(actual, wanted, std::fabs(wanted) * relativeTolerance) << name;
    };
    near(arch.Span, expected.span, "span");
    near(arch.Height, expected.height, "height");
    near(arch.ArcLength, expected.arc, "arc length");
    near(arch.BendRadius, expected.radius, "bend radius");
    near(arch.TangentAngle, expected.angle, "tangent angle");
    // Held bit for bit, and against the stored angle rather than the expected one: the difference
    // is taken in extended precision and rounded once. For a semicircle it is therefore a tiny
    // remainder near 6e-17, not zero, because the stored angle is pi/2 already rounded to a
    // double.
    EXPECT_EQ(arch.ComplementAngle, static_cast<double>(HalfPi - arch.TangentAngle));
}

// The default arch as a request gives its values, the angle in degrees.
constexpr ArchState DefaultGiven{.ComplementAngle = 0,
    .Height = DefaultHeight,
    .Span = DefaultSpan,
    .TangentAngle = DefaultAngle * DegreesPerRadian,
    .ArcLength = DefaultArc,
    .BendRadius = DefaultRadius};

// FieldOf gives a pointer to the member that holds the kind, so one expression serves all five
// kinds. For the tangent angle the result is in degrees, about 53.13, ready to be handed to a
// request.
double DefaultValueOf(TArchParam kind)
{
    return DefaultGiven.*FieldOf(kind);
}

TEST(ArchSolver, DefaultArchAtWindowCreation)
{
    const ArchWindow window;
    EXPECT_TRUE(window.calculated);
    EXPECT_TRUE(window.messages.empty());
    ExpectQuantities(window.state, {DefaultSpan, DefaultHeight, DefaultArc, DefaultRadius, DefaultAngle}, 1e-15);
    // pi/2 - 0.9272952 = 0.6435011, an independent figure beside the exact relation that
    // ExpectQuantities has checked.
    EXPECT_NEAR(window.state.ComplementAngle, 0.6435011, 1e-7);
}

// Every pair of kinds, in both orders, given from the default arch must give
// that arch back, the two searching solvers too.
TEST(ArchSolver, EveryPairSolvesTheDefaultArch)
{
    for (const TArchParam first : AllKinds) {
        for (const TArchParam second : AllKinds) {
            if (first == second)
                continue;
            SCOPED_TRACE(testing::Message() << "kinds " << first << " and " << second);
            ArchWindow window;
            ASSERT_TRUE(window.Calculate(first, DefaultValueOf(first), second, DefaultValueOf(second)));
            EXPECT_TRUE(window.messages.empty());
            // Wider than the tolerance at window creation, since the arc and the angle in degrees
            // given here are themselves rounded before the solver sees them.
            ExpectQuantities(window.state, {DefaultSpan, DefaultHeight, DefaultArc, DefaultRadius, DefaultAngle},
                1e-13);

            ArchWindow swapped;
            ASSERT_TRUE(swapped.Calculate(second, DefaultValueOf(second), first, DefaultValueOf(first)));
            // No tolerance here: the order in which the two kinds are given must not change a
            // single bit.
            EXPECT_EQ(swapped.state, window.state);
        }
    }
}

// A tangent angle given as firstValue or secondValue is in degrees, the one in expected in
// radians.
struct SolvedCase {
    const char* name;
    TArchParam first;
    double firstValue;
    TArchParam second;
    double secondValue;
    Quantities expected;
    double relativeTolerance;
};

TEST(ArchSolver, SolvesKnownArches)
{
    const double pi = 3.14159265358979323846;
    // Several rows stand exactly on a limit that is still allowed: height equal to half the span,
    // span 1200, arc 1200, angle 90. In the first row sin T = 300 / 400 gives T = 0.848062, the
    // height is 400 - sqrt(400^2 - 300^2) = 135.4249 and the arc 2 * 400 * 0.848062 = 678.4497.
    const std::vector<SolvedCase> cases = {
        {"span 600, radius 400", pkSpan, 600, pkBendRadius, 400,
            {600, 135.42486889354092, 678.4496631851848, 400, 0.848062078981481}, 1e-14},
        {"semicircle from span 200, height 100", pkSpan, 200, pkHeight, 100, {200, 100, 100 * pi, 100, pi / 2}, 1e-15},
        {"semicircle from radius 100, angle 90", pkBendRadius, 100, pkTangentAngle, 90,
            {200, 100, 100 * pi, 100, pi / 2}, 1e-15},
        {"semicircle from height 100, radius 100", pkHeight, 100, pkBendRadius, 100, {200, 100, 100 * pi, 100, pi / 2},
            1e-15},
        {"semicircle from arc just below 100 pi, radius 100", pkArcLength, 314.159265358979, pkBendRadius, 100,
            {200, 100, 314.159265358979, 100, pi / 2}, 1e-14},
        {"span at its limit 1200, radius 600", pkSpan, 1200, pkBendRadius, 600, {1200, 600, 600 * pi, 600, pi / 2},
            1e-15},
        {"arc at its limit 1200, radius 1000", pkArcLength, 1200, pkBendRadius, 1000,
            {1129.2849467900708, 174.66438509032167, 1200, 1000, 0.6}, 1e-14},
        {"arc at its limit 1200, angle 45", pkArcLength, 1200, pkTangentAngle, 45,
            {1080.3795793885272, 223.75393714683392, 1200, 763.9437268410976, pi / 4}, 1e-14},
        {"span 2000 beyond the radius solver's limit, angle 30", pkSpan, 2000, pkTangentAngle, 30,
            {2000, 267.94919243112264, 2094.3951023931954, 2000, pi / 6}, 1e-14},
        {"height 100, angle 60", pkHeight, 100, pkTangentAngle, 60,
            {346.41016151377556, 100, 418.8790204786392, 200, pi / 3}, 1e-14},
    };
    for (const SolvedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchWindow window;
        EXPECT_TRUE(window.Calculate(c.first, c.firstValue, c.second, c.secondValue));
        EXPECT_TRUE(window.messages.empty());
        ExpectQuantities(window.state, c.expected, c.relativeTolerance);
    }
}

// Extended precision and the order of operations decide the last bits; each
// row differs in its last digits from the same formula in another order or in
// double precision. A wider long double keeps the shown digits only.
TEST(ArchSolver, KeepsTheLastBitsOfItsFormulas)
{
    struct ExactCase {
        const char* name;
        TArchParam first;
        double firstValue;
        TArchParam second;
        double secondValue;
        ArchField field;
        double expected;
    };
    // The first row can be followed by hand: 0.19 degrees are 0.00331613 radians, and 2 * 7 *
    // 0.00331613 = 0.0464258. Only the digits far behind these tell the formulas apart, so the
    // expected values must keep all the digits written here.
    const ExactCase cases[] = {
        {"arc length as the fraction 2T/2pi of the circumference", pkBendRadius, 7, pkTangentAngle, 0.19,
            &ArchState::ArcLength, 0.046425758103049171},
        {"height as R - cos T R", pkSpan, 1, pkTangentAngle, 1, &ArchState::Height, 0.0043634338953793938},
        {"height from span and radius in extended precision", pkSpan, 600, pkBendRadius, 400, &ArchState::Height,
            135.42486889354095},
        {"complement of a semicircle", pkSpan, 200, pkHeight, 100, &ArchState::ComplementAngle, 6.1257422745431001e-17},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchWindow window;
        ASSERT_TRUE(window.Calculate(c.first, c.firstValue, c.second, c.secondValue));
        // Without the x87 type the last bits are no longer fixed, so an absolute tolerance takes
        // the place of equality.
        if (ExtendedIsX87)
            EXPECT_EQ(window.state.*c.field, c.expected);
        else
            EXPECT_NEAR(window.state.*c.field, c.expected, ShownDigitsTolerance);
    }
}

// A quantity against exact circle geometry, to 12 significant digits.
void ExpectTwelveDigits(double actual, double expected, const char* name)
{
    // The weight of the twelfth significant digit: for 312.5 the logarithm's floor is 2, the unit
    // 10^(2 - 11) = 1e-9 and the tolerance 5e-10. The expected value must be positive, or the
    // logarithm has no finite result.
    const double unit = std::pow(10.0, std::floor(std::log10(expected)) - 11);
    EXPECT_NEAR(actual, expected, unit / 2) << name;
}

// The tangent angle, the bend radius and one more quantity of exact circle geometry.
struct ExactFigures {
    double angle;
    double radius;
    // The field thirdValue belongs to. It differs with the pair, being a quantity that was not
    // given: the height for span and arc, the span for height and arc, the arc length where a
    // height is paired with a span or an angle.
    ArchField third;
    double thirdValue;
};

// One value of a kind and the value of the kind each test pairs it with, and
// the arch they make.
struct ExactCase {
    const char* name;
    TArchParam given;
    double givenValue;
    // Its kind is not stored here: the test that owns the table passes it, the arc length in one
    // and the height in the other.
    double pairedValue;
    ExactFigures exact;
};

// Solves the pair and holds the solved arch to 12 significant digits of its figures.
ArchState SolveExactly(TArchParam first, double firstValue, TArchParam second, double secondValue,
    const ExactFigures& exact)
{
    ArchWindow window;
    // EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void.
    // After a refusal the comparisons below therefore still run, against the restored default
    // arch, and the first failure in the output is the one to read.
    EXPECT_TRUE(window.Calculate(first, firstValue, second, secondValue));
    EXPECT_TRUE(window.messages.empty());
    ExpectTwelveDigits(window.state.TangentAngle, exact.angle, "tangent angle");
    ExpectTwelveDigits(window.state.BendRadius, exact.radius, "bend radius");
    ExpectTwelveDigits(window.state.*exact.third, exact.thirdValue, "third quantity");
    return window.state;
}

// The two searching solvers against exact circle geometry: T, R and the
// third quantity to 12 significant digits, flat arches and one taller than a
// semicircle among them.
TEST(ArchSolver, SearchesGiveTheExactArch)
{
    // With span 500 and arc 600 the search needs sin T / T = 5/6, so T = 1.026738, and R = 600 /
    // (2T) = 292.1874. For a flat arch T is close to 4H / L: height 0.01 under an arc of 1000
    // gives 4e-5 and a radius of about 12.5 million. In the row with arc 1000 over span 100, T
    // exceeds pi/2 and the height exceeds the radius.
    const ExactCase cases[] = {
        {"span 500, arc 600", pkSpan, 500, 600, {1.02673829137, 292.187407951, &ArchState::Height, 140.947593864}},
        {"span 100, arc 1000: taller than a semicircle", pkSpan, 100, 1000,
            {2.85234189445, 175.294553915, &ArchState::Height, 343.306995812}},
        {"span 1000, arc 1001", pkSpan, 1000, 1001,
            {0.0774325720885, 6463.68816766, &ArchState::Height, 19.3678211263}},
        {"span 600, arc 602", pkSpan, 600, 602, {0.141256689666, 2130.8725322, &ArchState::Height, 21.223805875}},
        {"span 1, arc 1200", pkSpan, 1, 1200, {3.13897683658, 191.145086835, &ArchState::Height, 382.289519715}},
        {"height 125, arc 579.5594: the default arch", pkHeight, 125, 579.5594,
            {0.927295426290, 312.49986982, &ArchState::Span, 499.999869819}},
        {"height 10, arc 600", pkHeight, 10, 600, {0.0666913818317, 4498.33234461, &ArchState::Span, 599.55532486}},
        {"height 0.01, arc 1000", pkHeight, 0.01, 1000,
            {4.00000000053333e-5, 12499999.9983333, &ArchState::Span, 999.999999733333}},
        {"height 0.001, arc 1000", pkHeight, 0.001, 1000,
            {4.00000000000533e-6, 124999999.999833, &ArchState::Span, 999.999999997333}},
        {"height 1e-5, arc 1000", pkHeight, 1e-5, 1000, {4.0e-8, 12500000000.0, &ArchState::Span, 1000.0}},
        {"height 1e-8, arc 1000: a ratio far below 2^-32", pkHeight, 1e-8, 1000,
            {4.0e-11, 12500000000000.0, &ArchState::Span, 1000.0}},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ArchState arch = SolveExactly(c.given, c.givenValue, pkArcLength, c.pairedValue, c.exact);
        // The two given quantities must come back untouched, not recomputed from the angle and
        // radius that were found.
        EXPECT_EQ(arch.*FieldOf(c.given), c.givenValue);
        EXPECT_EQ(arch.ArcLength, c.pairedValue);
    }
}

// The radius of the two solvers given a height, R = H / (2 sin^2(T/2)), keeps
// its digits however flat the arch: T, R and the arc length against exact
// circle geometry to 12 significant digits.
TEST(ArchSolver, FlatArchesFromAHeightKeepTheirRadius)
{
    // For flat arches R is close to S^2 / (8H): span 1000 and height 0.0001 give 1e6 / 0.0008 =
    // 1.25e9. At T = 4e-11 the cosine differs from 1 by only 8e-22, which the x87 type cannot show
    // beside 1, so a radius taken from 1 - cos T would have nothing to divide by, while sin(T/2)
    // keeps its digits.
    const ExactCase cases[] = {
        {"span 49.99104346168451, height 6.163255902379574e-06", pkSpan, 49.99104346168451, 6.163255902379574e-06,
            {4.93148810314652e-7, 50685556.1810946, &ArchState::ArcLength, 49.9910434616865}},
        {"span 1153.815783860887, height 1.4896255823360685e-06", pkSpan, 1153.815783860887, 1.4896255823360685e-06,
            {5.16417127646321e-9, 111713547255.844, &ArchState::ArcLength, 1153.81578386089}},
        {"span 472.5, height 4.725e-09: 1 - cos T is zero in extended precision", pkSpan, 472.5, 4.725e-09,
            {4.0e-11, 5906250000000.0, &ArchState::ArcLength, 472.5}},
        {"span 1000, height 0.0001", pkSpan, 1000, 0.0001,
            {3.99999999999995e-7, 1250000000.00005, &ArchState::ArcLength, 1000.00000000003}},
        {"height 167.00696324667095, angle 0.0012540570232266587", pkTangentAngle, 0.0012540570232266587,
            167.00696324667095, {2.18874240630642e-5, 697228723279.557, &ArchState::ArcLength, 30521081.470737}},
        {"height 1, angle 0.001", pkTangentAngle, 0.001, 1,
            {1.74532925199433e-5, 6565612700.19015, &ArchState::ArcLength, 229183.118058147}},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SolveExactly(c.given, c.givenValue, pkHeight, c.pairedValue, c.exact).Height, c.pairedValue);
    }
}

// The rule itself, bit for bit on any long double: R is the height over
// 2 sin^2(T/2) of the stored angle, in extended precision, rounded once.
TEST(ArchSolver, RadiusFromAHeightIsTheHeightOverTheVersine)
{
    struct Given {
        TArchParam other;
        double otherValue;
        double height;
    };
    // The heights and angles run from a full semicircle down to arches so flat that 1 - cos T
    // would vanish.
    const Given cases[] = {
        {pkSpan, 500, 125},
        {pkSpan, 200, 100},
        {pkSpan, 1, 1e-11},
        {pkSpan, 472.5, 4.725e-09},
        {pkSpan, 1153.815783860887, 1.4896255823360685e-06},
        {pkSpan, 3.7, 0.0123},
        {pkTangentAngle, 90, 100},
        {pkTangentAngle, 1e-9, 1},
        {pkTangentAngle, 37.5, 0.3},
        {pkTangentAngle, 0.0012540570232266587, 167.00696324667095},
    };
    for (const Given& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.other << " " << c.otherValue << ", height " << c.height);
        ArchWindow window;
        ASSERT_TRUE(window.Calculate(c.other, c.otherValue, pkHeight, c.height));
        // The 0.5L makes the product a long double and so selects the extended sine; a double sine
        // here would change the last bits and fail the equality below. For span 200 and height 100
        // the angle is pi/2, the squared sine 1/2 and the radius 100 / (2 * 1/2) = 100.
        const long double halfSine = std::sin(0.5L * window.state.TangentAngle);
        EXPECT_EQ(window.state.BendRadius, static_cast<double>(c.height / (2.0L * (halfSine * halfSine))));
    }
}

struct RefusedCase {
    const char* name;
    TArchParam first;
    double firstValue;
    TArchParam second;
    double secondValue;
    std::string message;
};

// Each refusal shows only the first broken limit and leaves the arch exactly
// as it was before the request.
TEST(ArchSolver, RefusesBrokenLimits)
{
    // Rows with two broken limits fix the order of the checks: span 0 with angle 90.0001 must
    // report the angle, and so must radius 0 with angle 100. Rows such as 1200.0001 sit just past
    // a limit whose exact value another test accepts. For height 100 and arc 314 the limit is 314
    // / pi = 99.95, so the height is narrowly too large.
    const std::vector<RefusedCase> cases = {
        {"span-height: span zero", pkSpan, 0, pkHeight, 125, "Пролет арки должен быть больше нуля."},
        {"span-height: height zero", pkSpan, 500, pkHeight, 0, "Высота арки должна быть больше нуля."},
        {"span-height: height above half the span", pkSpan, 500, pkHeight, 300,
            "Высота арки должна быть меньше либо равна 1/2 пролета арки."},
        {"span-arc: negative span", pkSpan, -1, pkArcLength, 600, "Пролет арки должен быть больше нуля."},
        {"span-arc: arc zero", pkSpan, 500, pkArcLength, 0, "Длина дуги должна быть больше нуля."},
        {"span-arc: arc equal to span", pkSpan, 500, pkArcLength, 500, "Длина дуги должна быть больше пролета арки."},
        {"span-radius: span just above 1200", pkSpan, 1200.0001, pkBendRadius, 700,
            "Пролет должен быть больше нуля и меньше или равен 1200см."},
        {"span-radius: span zero", pkSpan, 0, pkBendRadius, 700,
            "Пролет должен быть больше нуля и меньше или равен 1200см."},
        {"span-radius: radius zero", pkSpan, 600, pkBendRadius, 0, "Радиус изгиба должен быть больше нуля."},
        {"span-radius: radius below half the span", pkSpan, 600, pkBendRadius, 299.99,
            "Радиус изгиба должен быть больше или равен 1/2 пролета."},
        {"span-angle: angle 0", pkSpan, 500, pkTangentAngle, 0, AngleMessage},
        {"span-angle: angle checked before the span", pkSpan, 0, pkTangentAngle, 90.0001, AngleMessage},
        {"span-angle: span zero", pkSpan, 0, pkTangentAngle, 45, "Пролет арки должен быть больше нуля."},
        {"height-arc: height zero", pkHeight, 0, pkArcLength, 600, "Высота арки должна быть больше нуля."},
        {"height-arc: arc zero", pkHeight, 100, pkArcLength, 0, "Длина дуги должна быть больше нуля."},
        {"height-arc: height above arc over pi", pkHeight, 100, pkArcLength, 314,
            "Высота арки должна быть меньше либо равна отношения длины арки к pi."},
        {"height-radius: radius zero", pkHeight, 100, pkBendRadius, 0, "Радиус изгиба должен быть больше нуля."},
        {"height-radius: height above radius", pkHeight, 100.0001, pkBendRadius, 100,
            "Высота дуги должна быть меньше или равна радиусу изгиба."},
        {"height-angle: negative angle", pkHeight, 100, pkTangentAngle, -5, AngleMessage},
        {"height-angle: height zero", pkHeight, 0, pkTangentAngle, 45, "Высота арки должна быть больше нуля."},
        {"arc-radius: arc just above 1200", pkArcLength, 1200.0001, pkBendRadius, 1000,
            "Длина дуги должна быть больше нуля и меньше либо равна 1200см."},
        {"arc-radius: radius zero", pkArcLength, 600, pkBendRadius, 0, "Радиус изгиба должен быть больше нуля."},
        // The double nearest to 100 pi lies above the extended product pi * 100.
        {"arc-radius: arc the double nearest 100 pi", pkArcLength, 314.15926535897932, pkBendRadius, 100,
            "Длина дуги должна быть меньше или равена R*pi."},
        {"arc-angle: angle just above 90", pkArcLength, 600, pkTangentAngle, 90.0001, AngleMessage},
        {"arc-angle: arc just above 1200", pkArcLength, 1200.0001, pkTangentAngle, 45,
            "Длина дуги должна быть больше нуля и меньше либо равна 1200см."},
        {"radius-angle: angle 100 and radius 0, angle first", pkBendRadius, 0, pkTangentAngle, 100, AngleMessage},
        {"radius-angle: angle 120 leaves the angle in radians", pkTangentAngle, 120, pkBendRadius, 100, AngleMessage},
        {"radius-angle: radius zero", pkBendRadius, 0, pkTangentAngle, 45, "Радиус изгиба должен быть больше нуля."},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchWindow window;
        // The new window starts with its flag set by the default arch, so finding it clear
        // afterwards shows that the refused request cleared it.
        ExpectRefused(window, c.first, c.firstValue, c.second, c.secondValue, c.message);
    }
}

// A solver called directly writes nothing when it refuses, the flag included.
TEST(ArchSolver, RefusingSolverWritesNothing)
{
    // Five kinds make 5 * 4 / 2 = 10 unordered pairs, and each has its own solver here.
    const std::vector<std::pair<const char*, Solver>> solvers = {
        {"span-height", SolveSpanHeight},
        {"span-arc", SolveSpanArc},
        {"span-radius", SolveSpanRadius},
        {"span-angle", SolveSpanAngle},
        {"height-arc", SolveHeightArc},
        {"height-radius", SolveHeightRadius},
        {"height-angle", SolveHeightAngle},
        {"arc-radius", SolveArcRadius},
        {"arc-angle", SolveArcAngle},
        {"radius-angle", SolveRadiusAngle},
    };
    for (const auto& [name, solve] : solvers) {
        // Both starting values are needed: with a clear flag alone, a solver that clears it on
        // refusal would go unnoticed.
        for (const bool flag : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (flag ? ", flag set" : ", flag clear"));
            // The five quantities are all negative, so whichever two a solver reads break its
            // limits. The complement differs from the rest, and a solver that recomputed it before
            // refusing would be caught by the comparison.
            ArchState arch{0.5, -1, -1, -1, -1, -1};
            const ArchState before = arch;
            bool calculated = flag;
            int reports = 0;
            solve(arch, calculated, [&](const std::string&) { ++reports; });
            EXPECT_EQ(arch, before);
            EXPECT_EQ(calculated, flag);
            // Both inputs are broken, yet just one message may appear: a solver stops at the first
            // limit that fails.
            EXPECT_EQ(reports, 1);
        }
    }
}

TEST(CalculationRequest, RefusesEqualKindsWithoutRunningASolver)
{
    for (const TArchParam kind : AllKinds) {
        // The second pair holds a negative value, which would break a limit of its own; the
        // message about equal kinds must still be the one shown.
        for (const auto& [first, second] : {std::pair{100.0, 50.0}, std::pair{-1.0, 1e6}}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", values " << first << " and " << second);
            ArchWindow window;
            ExpectRefused(window, kind, first, kind, second, SameKindMessage);
        }
    }
}

TEST(CalculationRequest, RestoresTheArchOfTheLastSuccess)
{
    ArchWindow window;
    const ArchState defaultArch = window.state;
    ASSERT_TRUE(window.Calculate(pkSpan, 600, pkBendRadius, 400));
    EXPECT_TRUE(window.calculated);
    // The request saves the arch before it stores the entered values, so after a success the copy
    // holds the previous arch, here the default one, and not the arch just solved.
    EXPECT_EQ(window.saved.Span, defaultArch.Span);
    EXPECT_EQ(window.saved.Height, defaultArch.Height);
    EXPECT_EQ(window.saved.TangentAngle, defaultArch.TangentAngle);
    EXPECT_EQ(window.saved.ArcLength, defaultArch.ArcLength);
    EXPECT_EQ(window.saved.BendRadius, defaultArch.BendRadius);

    const ArchState solved = window.state;
    // The copy must be taken anew for each request that is solved: the one left by the first
    // request holds the default arch, and restoring that would lose the arch of span 600.
    EXPECT_FALSE(window.Calculate(pkTangentAngle, 120, pkBendRadius, 400));
    EXPECT_EQ(window.state, solved);
}

// While the message is shown the entered values stand in the arch, the angle
// still in degrees; the restore follows once it is dismissed.
TEST(CalculationRequest, MessageSeesTheEnteredValues)
{
    ArchWindow window;
    ArchState shown{};
    // Called directly rather than through window.Calculate, whose reporter keeps only the texts;
    // this one copies the arch at the moment the message is shown.
    EXPECT_FALSE(CalculateFromPair(window.state, window.saved, window.calculated, pkBendRadius, 0, pkTangentAngle, 100,
        [&](const std::string&) { shown = window.state; }));
    // Still the entered 100 degrees; a conversion made before the check would show about 1.745
    // here.
    EXPECT_EQ(shown.TangentAngle, 100);
    EXPECT_EQ(shown.BendRadius, 0);
    // A quantity that was not given keeps its earlier value while the message is up, here the
    // default span.
    EXPECT_EQ(shown.Span, DefaultSpan);
}

} // namespace
