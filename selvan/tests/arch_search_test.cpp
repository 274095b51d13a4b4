#include "arch_search.h"
#include "plain_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

using namespace selvan;

namespace {

constexpr long double Pi = 3.1415926535897932385L;

// The plain scan with every ratio computed once, so that many targets can be
// checked against it quickly: the same candidates, the same test, in order.
class ScanTable {
public:
    ScanTable(const FixedStepScan& scan, const ArchRatio& ratio)
    {
        for (double x = scan.start; x <= scan.limit; x = static_cast<double>(static_cast<long double>(x) + scan.step)) {
            candidates_.push_back(x);
            ratios_.push_back(ratio(x));
        }
    }

    std::optional<double> FirstWithin(long double target, long double tolerance) const
    {
        for (std::size_t k = 0; k < candidates_.size(); ++k) {
            if (std::fabs(target - ratios_[k]) <= tolerance)
                return candidates_[k];
        }
        return std::nullopt;
    }

    std::size_t Size() const { return candidates_.size(); }
    long double RatioAt(std::size_t k) const { return ratios_[k]; }

private:
    std::vector<double> candidates_;
    std::vector<long double> ratios_;
};

struct ArcSearch {
    const char* name;
    FixedStepScan scan;
    long double (*ratio)(double);
};

const ArcSearch ArcSearches[] = {
    {"span over arc", SpanArcScan, SpanArcRatio},
    {"height over arc", HeightArcScan, HeightArcRatio},
};

// Targets that put a candidate right at either edge of the tolerance window,
// and a spread of random ones over the ratio's whole range.
std::vector<long double> TargetsFor(const ScanTable& table)
{
    std::vector<long double> targets;
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<std::size_t> anyCandidate(0, table.Size() - 1);
    for (int i = 0; i < 150; ++i) {
        const long double ratio = table.RatioAt(anyCandidate(random));
        for (const long double edge : {ratio + ArcScanTolerance, ratio - ArcScanTolerance}) {
            targets.push_back(edge);
            targets.push_back(std::nextafter(edge, 0.0L));
            targets.push_back(std::nextafter(edge, 2.0L));
        }
    }
    const long double low = std::fmin(table.RatioAt(0), table.RatioAt(table.Size() - 1));
    const long double high = std::fmax(table.RatioAt(0), table.RatioAt(table.Size() - 1));
    std::uniform_real_distribution<double> anyRatio(static_cast<double>(low), static_cast<double>(high));
    for (int i = 0; i < 300; ++i)
        targets.push_back(anyRatio(random));
    return targets;
}

TEST(ArcSearch, MatchesThePlainScanOnManyTargets)
{
    for (const ArcSearch& search : ArcSearches) {
        SCOPED_TRACE(search.name);
        const ScanTable table(search.scan, search.ratio);
        for (const long double target : TargetsFor(table)) {
            const auto expected = table.FirstWithin(target, ArcScanTolerance);
            ASSERT_TRUE(expected.has_value()) << static_cast<double>(target);
            const auto found = FindFirstWithin(search.scan, search.ratio, target, ArcScanTolerance);
            ASSERT_EQ(found, expected) << "target " << static_cast<double>(target);
        }
    }
}

// The longest scans: a span far shorter than the arc, a height of arc / pi;
// and the shortest, which stops at the first candidate.
TEST(ArcSearch, MatchesThePlainScanOnItsWorstCases)
{
    struct WorstCase {
        const char* name;
        const ArcSearch& search;
        long double target;
    };
    const WorstCase cases[] = {
        {"span 1, arc 1200", ArcSearches[0], 1.0L / 1200},
        {"span 1e-300, arc 1", ArcSearches[0], 1e-300L},
        {"span just below the arc", ArcSearches[0], std::nextafter(1.0L, 0.0L)},
        {"height arc / pi", ArcSearches[1], (1 / Pi) * (1 + 1e-18L)},
        {"height far below the arc", ArcSearches[1], 1e-5L},
    };
    for (const WorstCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto expected = PlainScan(c.search.scan, c.search.ratio, c.target, ArcScanTolerance);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(FindFirstWithin(c.search.scan, c.search.ratio, c.target, ArcScanTolerance), expected);
    }
}

// A ratio that counts doubles from 1, so that a step in the middle of
// a binade's spacing makes every extended sum a tie for the rounding to double.
long double UlpsFromOne(double x) { return (static_cast<long double>(x) - 1) * 0x1p52L; }

struct TieScan {
    const char* name;
    FixedStepScan scan;
};

const TieScan TieScans[] = {
    {"ties from an odd start", {1 + 0x1p-52, 1.5L * 0x1p-52L, 1 + 0x1p-43}},
    {"ties from an even start", {1 + 0x1p-51, 1.5L * 0x1p-52L, 1 + 0x1p-43}},
    {"ties of an odd step", {1 + 0x1p-52, 3.5L * 0x1p-52L, 1 + 0x1p-42}},
    {"ties of an even step", {1 + 0x1p-52, 2.5L * 0x1p-52L, 1 + 0x1p-42}},
    {"ties after a binade without them", {1 - 0x1p-44, 1.5L * 0x1p-52L, 1 + 0x1p-43}},
    {"no ties, a step below one double", {1 - 0x1p-44, 0.7L * 0x1p-52L, 1 + 0x1p-44}},
};
constexpr long double TieTolerance = 2.5L;

TEST(ArcSearch, FollowsStepsThatRoundFromTies)
{
    for (const TieScan& c : TieScans) {
        SCOPED_TRACE(c.name);
        const long double first = UlpsFromOne(c.scan.start);
        const long double last = UlpsFromOne(c.scan.limit);
        for (long double target = first; target <= last; target += (last - first) / 97) {
            const auto expected = PlainScan(c.scan, UlpsFromOne, target, TieTolerance);
            ASSERT_TRUE(expected.has_value());
            EXPECT_EQ(FindFirstWithin(c.scan, UlpsFromOne, target, TieTolerance), expected) << static_cast<double>(target);
        }
    }
}

// A ratio that is monotone but for one candidate right before the crossing,
// which already lies inside the window: the plain scan stops there, so must
// the search.
TEST(ArcSearch, KeepsAGlitchRightBeforeTheCrossing)
{
    const long double target = 0.6L;
    const auto line = [](double x) { return 1 - static_cast<long double>(x) / 4; };
    std::vector<double> candidates;
    for (double x = SpanArcScan.start; std::fabs(target - line(x)) > ArcScanTolerance; x = NextCandidate(x, ArcScanStep))
        candidates.push_back(x);
    for (const std::size_t before : {1, 2}) {
        SCOPED_TRACE(testing::Message() << before << " candidates before the crossing");
        const double glitch = candidates[candidates.size() - before];
        const ArchRatio glitched = [&](double x) { return x == glitch ? target : line(x); };
        EXPECT_EQ(PlainScan(SpanArcScan, glitched, target, ArcScanTolerance), glitch);
        EXPECT_EQ(FindFirstWithin(SpanArcScan, glitched, target, ArcScanTolerance), glitch);
    }
}

// The search must not fall back to visiting the candidates one by one: its
// evaluations grow with the binades crossed, not with the candidates.
TEST(ArcSearch, EvaluatesFewCandidates)
{
    struct CountedCase {
        const char* name;
        FixedStepScan scan;
        ArchRatio ratio;
        long double target;
        long double tolerance;
        int mostEvaluations;
    };
    std::vector<CountedCase> cases = {
        {"span 1, arc 1200: 314,000 candidates", SpanArcScan, SpanArcRatio, 1.0L / 1200, ArcScanTolerance, 64},
        {"height arc / pi: 157,000 candidates", HeightArcScan, HeightArcRatio, 1 / Pi, ArcScanTolerance, 64},
    };
    for (const TieScan& tie : TieScans)
        cases.push_back({tie.name, tie.scan, UlpsFromOne, UlpsFromOne(tie.scan.limit) - 3, TieTolerance, 24});
    for (const CountedCase& c : cases) {
        SCOPED_TRACE(c.name);
        int evaluations = 0;
        const ArchRatio counted = [&](double x) {
            ++evaluations;
            return c.ratio(x);
        };
        EXPECT_TRUE(FindFirstWithin(c.scan, counted, c.target, c.tolerance).has_value());
        EXPECT_LE(evaluations, c.mostEvaluations);
    }
}

TEST(ArcSearch, FindsNothingForATargetOutOfReach)
{
    EXPECT_EQ(FindFirstWithin(SpanArcScan, SpanArcRatio, 2, ArcScanTolerance), std::nullopt);
    EXPECT_EQ(FindFirstWithin(HeightArcScan, HeightArcRatio, 0.5L, ArcScanTolerance), std::nullopt);
}

} // namespace
