#pragma once

#include <functional>
#include <optional>

// The tangent-angle search of the two solvers that are given an arc length.
// It finds exactly the candidate that visiting every candidate of a fixed-step
// scan would find, without visiting them all.
namespace selvan {

// A ratio of the arch as a function of a candidate tangent angle x (radians),
// evaluated in extended precision.
using ArchRatio = std::function<long double(double x)>;

// The candidates of a fixed-step scan, radians: `start`, then each previous
// candidate plus `step`, the sum formed in extended precision and rounded to
// double; none above `limit`. Requires 0 < start and 0 < step.
struct FixedStepScan {
    double start;
    long double step;
    double limit;
};

// The candidate after x: (double)((long double)x + step).
double NextCandidate(double x, long double step);

// The first candidate x with |target - ratio(x)| <= tolerance, or nullopt if no
// candidate up to the limit qualifies or the target or tolerance is not finite. The ratio must be monotone over the
// candidates and change by less than 2 * tolerance from one candidate to the
// next, so that the scan cannot step over the tolerance window. The cost grows
// with the number of binades the candidates cross, not with their number.
std::optional<double> FindFirstWithin(const FixedStepScan& scan, const ArchRatio& ratio,
                                      long double target, long double tolerance);

// The scan both solvers use, with its tolerance on the ratio.
inline constexpr long double ArcScanStep = 0.00001L;
inline constexpr long double ArcScanTolerance = 0.0001L;

// span / arc length = sin x / x; falls from 1 to 0 on (0, pi].
long double SpanArcRatio(double x);
inline constexpr FixedStepScan SpanArcScan{0.00001, ArcScanStep, 3.141592653589793};

// height / arc length = (1 - cos x) / (2 x); rises from 0 to 1/pi at pi/2 and
// keeps rising up to about 2.33, so the limit 2 stays on the rising side.
long double HeightArcRatio(double x);
inline constexpr FixedStepScan HeightArcScan{0.00001, ArcScanStep, 2.0};

} // namespace selvan
