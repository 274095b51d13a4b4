/*
 * Checks the arch formulas and the arithmetic steps under them against tables of named cases. Each
 * table holds its calls as lambdas, so a formula runs only inside the assertion that judges it and
 * a failure prints the name of its case. The first tests compare results, exactly where no
 * rounding is expected and within a tolerance elsewhere; the fault tables expect FormulaError. The
 * last two tests take the single steps to both sides of the largest double.
 */
#include "arch_formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using zimbro::FormulaError;

// The call is stored rather than its result: a throw while the table is being built would end the
// test before any case was compared.
struct FormulaCase {
    std::string name;
    std::function<double()> formula;
    double expected;
};

struct FaultCase {
    std::string name;
    std::function<double()> formula;
};

// Values the steps produce without any rounding error.
TEST(ArchFormulas, ExactValues)
{
    // A radius follows from h / 2 + a * a / (8 * h): chord 1000 and height 100 give 50 + 1250 =
    // 1300. The angles are multiples of pi cut to eight decimals, 3.14159265, so comparing them
    // exactly with a full-precision pi would fail.
    const std::vector<FormulaCase> cases{
        {"radius of chord 1000 height 100", [] { return zimbro::R_a_h(1000, 100); }, 1300},
        {"radius of a half circle", [] { return zimbro::R_a_h(1000, 500); }, 500},
        {"radius of chord 4 height 1", [] { return zimbro::R_a_h(4, 1); }, 2.5},
        {"arcsine of zero", [] { return zimbro::Arcsin(0); }, 0},
        {"cut angle of a half circle", [] { return zimbro::ungle_a_h(1000, 500); }, 1.570796325},
        {"central angle of a half circle", [] { return zimbro::alpha_R_a(500, 1000); }, 3.14159265},
        {"central angle with chord and radius zero", [] { return zimbro::alpha_R_a(0, 0); }, 3.14159265},
    };
    for (const FormulaCase& c : cases)
        EXPECT_EQ(c.formula(), c.expected) << c.name;
}

// Each expected value is given to a number of decimals; the tolerance is half its last digit.
TEST(ArchFormulas, RoundedValues)
{
    struct RoundedCase {
        FormulaCase formula;
        double tolerance;
    };
    // 0.5235987756 has ten decimals, hence 5e-11; 0.9827937 has seven, hence 5e-8. The case near
    // one is the exception: it is measured against std::asin with a tolerance of its own.
    const std::vector<RoundedCase> cases{
        {{"arcsine of one half", [] { return zimbro::Arcsin(0.5); }, 0.5235987756}, 5e-11},
        {{"arcsine of minus one half", [] { return zimbro::Arcsin(-0.5); }, -0.5235987756}, 5e-11},
        {{"arcsine near one", [] { return zimbro::Arcsin(0.999999); }, std::asin(0.999999)}, 1e-9},
        {{"cut angle of a flat arc", [] { return zimbro::ungle_a_h(1000, 100); }, 0.9827937}, 5e-8},
        {{"cut angle of a tall arc", [] { return zimbro::ungle_a_h(1000, 1200); }, 1.9614034}, 5e-8},
        {{"central angle of radius 1300 over 1000", [] { return zimbro::alpha_R_a(1300, 1000); }, 0.7895822394}, 5e-11},
    };
    for (const RoundedCase& c : cases)
        EXPECT_NEAR(c.formula.formula(), c.formula.expected, c.tolerance) << c.formula.name;
    // Exact equality is meant here: the sign may not change even the last bit of the result.
    EXPECT_EQ(zimbro::Arcsin(-0.5), -zimbro::Arcsin(0.5));
}

// The cut angle is 45 degrees plus a quarter of the arc's central angle, on
// both sides of the half circle and without a case distinction.
TEST(ArchFormulas, CutAngleFollowsTheCentralAngle)
{
    // Cutting pi to eight decimals shifts this quarter by about 9e-10, well inside the 1e-8
    // allowed below.
    const double quarterPi = 3.14159265 / 4;
    // For chord 1000 the half circle lies at height 500; 499 and 501 stand close on either side of
    // it, and ExactValues covers the point itself.
    for (const double h : {1.0, 50.0, 250.0, 499.0, 501.0, 800.0, 5000.0, 1e6}) {
        const double a = 1000;
        EXPECT_NEAR(zimbro::ungle_a_h(a, h), quarterPi + std::atan(2 * h / a), 1e-8) << "h " << h;
    }
}

TEST(ArchFormulas, FaultsThrowInsteadOfReturning)
{
    // One and minus one have an arcsine, yet Arcsin must refuse them, while the half circle in
    // ExactValues must still give its angle. Radius 400 fails for chord 1000 because the diameter
    // is only 800. Chord zero fails with radius 5 but not with radius 0.
    const std::vector<FaultCase> cases{
        {"radius with height zero", [] { return zimbro::R_a_h(1000, 0); }},
        {"arcsine of one", [] { return zimbro::Arcsin(1); }},
        {"arcsine of minus one", [] { return zimbro::Arcsin(-1); }},
        {"arcsine above one", [] { return zimbro::Arcsin(1.0000001); }},
        {"arcsine below minus one", [] { return zimbro::Arcsin(-2); }},
        {"cut angle with height zero", [] { return zimbro::ungle_a_h(1000, 0); }},
        {"cut angle with chord and height zero", [] { return zimbro::ungle_a_h(0, 0); }},
        {"central angle of a chord longer than the diameter", [] { return zimbro::alpha_R_a(400, 1000); }},
        {"central angle of chord zero", [] { return zimbro::alpha_R_a(5, 0); }},
    };
    for (const FaultCase& c : cases)
        EXPECT_THROW(c.formula(), FormulaError) << c.name;
}

TEST(WatchedSteps, RefuseEveryFault)
{
    const double largest = std::numeric_limits<double>::max();
    // Neighbouring doubles just below the largest are 2^971 apart. Adding 2^970 lands exactly
    // halfway to 2^1024 and rounds to infinity; the 2^969 used in the next test is a quarter step
    // and rounds back down.
    const double halfUlpOfLargest = 0x1p970;
    // The "just beyond" cases miss by the least possible: 2^1023 / 0.5 is 2^1024, the first power
    // of two out of range, and 1 + 2^-52 is the next double after one. Infinity and NaN are
    // refused as inputs too, not only as results.
    const std::vector<FaultCase> cases{
        {"division by zero", [] { return zimbro::Quotient(1, 0); }},
        {"zero over zero", [] { return zimbro::Quotient(0, 0); }},
        {"quotient beyond the range", [] { return zimbro::Quotient(1e300, 1e-300); }},
        {"quotient just beyond the range", [] { return zimbro::Quotient(0x1p1023, 0.5); }},
        {"product just beyond the range", [largest] { return zimbro::Product(largest, 1 + 0x1p-52); }},
        {"sum rounding up past the largest double", [=] { return zimbro::Sum(largest, halfUlpOfLargest); }},
        {"difference beyond the range", [largest] { return zimbro::Difference(-largest, largest); }},
        {"square beyond the range", [] { return zimbro::Square(1e200); }},
        {"square root of a negative number", [] { return zimbro::SquareRoot(-1e-300); }},
        {"sum with infinity", [] { return zimbro::Sum(std::numeric_limits<double>::infinity(), 1); }},
        {"square root of NaN", [] { return zimbro::SquareRoot(std::numeric_limits<double>::quiet_NaN()); }},
    };
    for (const FaultCase& c : cases)
        EXPECT_THROW(c.formula(), FormulaError) << c.name;
}

// Results up to the largest double pass; underflow is no fault, just a very small result.
TEST(WatchedSteps, PassEveryResultInRange)
{
    const double largest = std::numeric_limits<double>::max();
    // 1e-300 / 1e300 would be 1e-600, far below the smallest double, so it becomes 0 and passes.
    const std::vector<FormulaCase> cases{
        {"sum rounding down to the largest double", [=] { return zimbro::Sum(largest, 0x1p969); }, largest},
        {"largest times one", [=] { return zimbro::Product(largest, 1); }, largest},
        {"largest over one", [=] { return zimbro::Quotient(largest, 1); }, largest},
        {"largest less itself", [=] { return zimbro::Difference(largest, largest); }, 0},
        {"quotient underflowing", [] { return zimbro::Quotient(1e-300, 1e300); }, 0},
        {"product of zero and the largest", [=] { return zimbro::Product(0, largest); }, 0},
        {"square of three", [] { return zimbro::Square(3); }, 9},
        {"square root of zero", [] { return zimbro::SquareRoot(0); }, 0},
    };
    for (const FormulaCase& c : cases)
        EXPECT_EQ(c.formula(), c.expected) << c.name;
}

} // namespace
