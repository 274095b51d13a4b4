// Inputs so large or so lopsided that the formulas cannot give a result.
#include "arch_formulas.h"
#include "press_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace press_test;
using zimbro::FormulaError;

TEST(ExtremeFormulas, Throw)
{
    struct FaultCase {
        std::string name;
        std::function<double()> formula;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Some cases fail on the way to a result that would itself fit: height 1e308 has a radius near
    // 5e307, but doubling the height leaves the double range. Others lose a small term to
    // rounding: chord 1e9 over height 1 has a radius near 1.25e17, where doubles are 16 apart. For
    // chord 200000003 the radius exceeds half the chord by only about 1.1e-8, which leaves the
    // sine within about 1e-16 of one.
    const std::vector<FaultCase> cases{
        {"radius overflowing", [] { return zimbro::R_a_h(1e300, 1e-300); }},
        {"radius of a doubled height overflowing", [] { return zimbro::R_a_h(1, 1e308); }},
        {"radius of an unknown chord", [nan] { return zimbro::R_a_h(nan, 1); }},
        {"arcsine of infinity", [infinity] { return zimbro::Arcsin(infinity); }},
        {"arcsine of an unknown sine", [nan] { return zimbro::Arcsin(nan); }},
        {"cut angle of chord 1e9 over height 1", [] { return zimbro::ungle_a_h(1e9, 1); }},
        {"cut angle of height 1e8 over chord 1", [] { return zimbro::ungle_a_h(1, 1e8); }},
        {"cut angle with the chord squared overflowing", [] { return zimbro::ungle_a_h(1e200, 1e-200); }},
        {"central angle of a radius just off half the chord",
            [] { return zimbro::alpha_R_a(zimbro::R_a_h(200000003, 100000000), 200000003); }},
        {"central angle of an unknown radius", [nan] { return zimbro::alpha_R_a(nan, 1000); }},
        {"central angle of an infinite radius", [infinity] { return zimbro::alpha_R_a(infinity, 1000); }},
    };
    for (const FaultCase& c : cases)
        EXPECT_THROW(c.formula(), FormulaError) << c.name;
}

// Just inside the proportions the formulas can take.
TEST(ExtremeFormulas, StillWorkNearTheLimits)
{
    // Here the small term survives: the radius is near 1.25e15, where doubles are 0.25 apart, so
    // half the height, 0.5, still counts.
    EXPECT_NO_THROW(zimbro::ungle_a_h(1e8, 1));
    EXPECT_NO_THROW(zimbro::ungle_a_h(1, 1e7));
}

// A press the formulas cannot finish writes no box and keeps nothing it computed;
// its typed values stay stored, as after a failed check.
TEST_F(Press, FormulaFailureLeavesNoHalfResult)
{
    const std::string failure = "Расчет невозможен для таких значений.";
    // These rows pass the zero and comparison checks and fail only in the formulas. 308 nines
    // still read as a double, about 1e308, but twice that exceeds the largest, about 1.8e308. For
    // radius 1000000000 and height 999999998, half the chord is only about 2e-9 shorter than the
    // radius, so their ratio rounds to one.
    const std::vector<RefusalCase> cases{
        {"a, h chord 1e9 times the height", ChordHeight, "1000000000", "1", failure},
        {"a, h height 1e8 times the chord", ChordHeight, "1", "100000000", failure},
        {"a, h nearly a half circle of 2e8", ChordHeight, "200000003", "100000000", failure},
        {"a, b chord tiny beside the hypotenuse", ChordHypotenuse, "1", "100000000", failure},
        {"b, h height tiny beside the hypotenuse", HypotenuseHeight, "1000000000", "1", failure},
        {"R, h radius of twenty digits over height 1", RadiusHeight, "99999999999999999999", "1", failure},
        {"R, h nearly a half circle of 2e9", RadiusHeight, "1000000000", "999999998", failure},
        {"a, b twice the hypotenuse beyond the double range", ChordHypotenuse, "1", std::string(308, '9'), failure},
        {"R, h twice the radius beyond the double range", RadiusHeight, std::string(308, '9'), "1", failure},
    };
    for (const RefusalCase& c : cases)
        ExpectRefusalAfterGoodPress(c, PressOutcome::Refused, true);
}

} // namespace
