#include "arch_search.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

using namespace selvan;

namespace {

struct NamedSearch {
    const char* name;
    ArcSearch search;
};

const NamedSearch Searches[] = {
    {"span over arc", SpanArcSearch},
    {"height over arc", HeightArcSearch},
};

// The rule restated on its own: g(x) = f(x) - q, and x is before the root
// where g > 0 for the falling ratio and g < 0 for the rising one.
long double G(const ArcSearch& search, long double target, double x)
{
    return search.ratio(x) - target;
}
bool Before(const ArcSearch& search, long double target, double x)
{
    const long double g = G(search, target, x);
    return search.falling ? g > 0 : g < 0;
}

// Ratios q as the solvers form them from two stored doubles: lengths a user
// types, pairs spread over many magnitudes, and arches close to the ends of
// the range, nearly flat or nearly a semicircle.
std::vector<long double> RandomTargets(const ArcSearch& search, int count)
{
    std::mt19937_64 random(20261223);
    std::uniform_int_distribution<int> hundredths(1, 120000);
    std::uniform_real_distribution<double> exponent(-30, 0);
    std::uniform_real_distribution<double> closeness(-16, -1);
    const long double highest = search.falling ? 1 : 1 / Pi;
    std::vector<long double> targets;
    while (static_cast<int>(targets.size()) < count) {
        const double given = hundredths(random) / 100.0;
        double arc = hundredths(random) / 100.0;
        switch (targets.size() % 3) {
        case 1: arc = given / std::pow(10.0, exponent(random)); break;
        case 2:
            arc = (search.falling ? given : given * static_cast<double>(Pi)) * (1 + std::pow(10.0, closeness(random)));
            break;
        }
        const long double q = static_cast<long double>(given) / arc;
        if (q > 0 && (search.falling ? q < highest : q <= highest))
            targets.push_back(q);
    }
    return targets;
}

// Whatever the target, g changes sign between the angle found and its
// neighbouring double on the far side of the root, and the angle has the
// smaller |g|, the lower of the two on a tie.
TEST(ArcSearch, EndsNextToASignChangeWithTheSmallerMiss)
{
    for (const NamedSearch& named : Searches) {
        SCOPED_TRACE(named.name);
        const ArcSearch& search = named.search;
        for (const long double q : RandomTargets(search, 3000)) {
            const double T = FindAngle(search, q);
            SCOPED_TRACE(testing::Message() << "q " << static_cast<double>(q) << ", T " << T);
            ASSERT_GE(T, DBL_MIN);
            ASSERT_LE(T, search.upper);
            if (T == search.upper && Before(search, q, T))
                continue;
            const bool before = Before(search, q, T);
            const double far = std::nextafter(T, before ? INFINITY : 0.0);
            ASSERT_NE(Before(search, q, far), before);
            const long double miss = std::fabs(G(search, q, T));
            const long double farMiss = std::fabs(G(search, q, far));
            if (far < T)
                ASSERT_LT(miss, farMiss);
            else
                ASSERT_LE(miss, farMiss);
        }
    }
}

// The double estimate only settles steps whose side is beyond doubt: without
// it the bisection ends at the same angle, for flat arches too, down to those
// whose double sine of half the angle squares to below the double range.
TEST(ArcSearch, EstimateNeverChangesTheAngle)
{
    for (const NamedSearch& named : Searches) {
        SCOPED_TRACE(named.name);
        ArcSearch exactOnly = named.search;
        exactOnly.estimate = nullptr;
        std::vector<long double> targets = RandomTargets(named.search, 3000);
        targets.insert(targets.end(), {1e-300L, 0x1p-1020L, 1e-200L, 1e-160L, 7e-155L, 1e-150L, 1e-40L, 1e-11L});
        for (const long double q : targets)
            ASSERT_EQ(FindAngle(named.search, q), FindAngle(exactOnly, q)) << "q " << static_cast<double>(q);
    }
}

// Both ratios as written, bit for bit on any long double: the height's as
// sin^2(x/2) / x, whose digits survive however small x is.
TEST(ArcSearch, RatiosFollowTheirFormulas)
{
    for (const double x :
        {DBL_MIN, 1e-300, 1e-150, 0x1p-32, 4e-11, 4e-8, 1e-3, 0.5, 1.0, 1.5707963267948966, 3.141592653589793}) {
        SCOPED_TRACE(testing::Message() << "x " << x);
        const long double halfSine = std::sin(0.5L * x);
        EXPECT_EQ(HeightArcRatio(x), (halfSine * halfSine) / x);
        EXPECT_EQ(SpanArcRatio(x), std::sin(static_cast<long double>(x)) / x);
    }
}

TEST(ArcSearch, UpperEndsAreTheDoublesOfTheExtendedPiAndHalfPi)
{
    EXPECT_EQ(SpanArcSearch.upper, 3.141592653589793);
    EXPECT_EQ(HeightArcSearch.upper, 1.5707963267948966);
}

// A target the ratio has not reached even at the upper end takes the upper end.
TEST(ArcSearch, TakesTheUpperEndWhenItIsStillBeforeTheRoot)
{
    EXPECT_EQ(FindAngle(SpanArcSearch, 1e-300L / 1e300L), SpanArcSearch.upper);
    EXPECT_EQ(FindAngle(HeightArcSearch, 1 / Pi), HeightArcSearch.upper);
}

// Step ratios that put the root between 1 and the double below it.
long double FallsAtOne(double x)
{
    return x < 1 ? 1 : 0;
}
long double FallsAtOneToAQuarter(double x)
{
    return x < 1 ? 1 : 0.25L;
}
long double RisesAtOne(double x)
{
    return x < 1 ? 0 : 1;
}
long double RisesAtOneFromThreeEighths(double x)
{
    return x < 1 ? 0.375L : 0.75L;
}
long double Zero(double)
{
    return 0;
}

TEST(ArcSearch, TakesTheNearerOfTheLastTwoAndTheLowerOnATie)
{
    const double belowOne = std::nextafter(1.0, 0.0);
    struct Case {
        const char* name;
        ArcSearch search;
        long double target;
        double expected;
    };
    const Case cases[] = {
        {"falling, a tie", {FallsAtOne, nullptr, true, 2}, 0.5L, belowOne},
        {"falling, the upper one nearer", {FallsAtOneToAQuarter, nullptr, true, 2}, 0.5L, 1},
        {"rising, a tie", {RisesAtOne, nullptr, false, 2}, 0.5L, belowOne},
        {"rising, the lower one nearer", {RisesAtOneFromThreeEighths, nullptr, false, 2}, 0.5L, belowOne},
        {"falling, never before the root: DBL_MIN", {Zero, nullptr, true, 2}, 1, DBL_MIN},
        {"rising, never before the root: DBL_MIN", {Zero, nullptr, false, 2}, -1, DBL_MIN},
        {"falling, always before the root: the upper end", {Zero, nullptr, true, 2}, -1, 2},
        {"rising, always before the root: the upper end", {Zero, nullptr, false, 2}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindAngle(c.search, c.target), c.expected);
    }
}

int evaluations = 0;
long double CountedSpanArcRatio(double x)
{
    ++evaluations;
    return SpanArcRatio(x);
}
long double CountedHeightArcRatio(double x)
{
    ++evaluations;
    return HeightArcRatio(x);
}

// The bisection takes about 62 steps, however flat or tall the arch, and the
// double estimate leaves only those near the root to the slow extended ratio.
TEST(ArcSearch, EvaluatesTheExtendedRatioOnlyNearTheRoot)
{
    const ArcSearch countedSpan{CountedSpanArcRatio, EstimateSpanArcRatio, true, SpanArcSearch.upper};
    const ArcSearch countedHeight{CountedHeightArcRatio, EstimateHeightArcRatio, false, HeightArcSearch.upper};
    struct CountedCase {
        const char* name;
        const ArcSearch& search;
        long double target;
    };
    const CountedCase cases[] = {
        {"span 1, arc 1200", countedSpan, 1.0L / 1200},
        {"span 1000, arc 1001", countedSpan, 1000.0L / 1001},
        {"height 0.01, arc 1000", countedHeight, 0.01L / 1000},
        {"height 1e-8, arc 1000: a flat arch", countedHeight, 1e-8L / 1000},
        {"height nearly arc / pi", countedHeight, 0.318L},
    };
    for (const CountedCase& c : cases) {
        SCOPED_TRACE(c.name);
        evaluations = 0;
        FindAngle(c.search, c.target);
        EXPECT_LE(evaluations, 40);
    }
}

} // namespace
