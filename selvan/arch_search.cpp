#include "arch_search.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace selvan {
namespace {

// As unsigned integers the bit patterns of the positive doubles are ordered
// like their values, and neighbouring doubles differ by one.
std::uint64_t BitsOf(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}
double DoubleOf(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// The double sines err by about an ulp, 2^-52 of their value, and so do the
// estimates; they allow 2^-40, thousands of times that, and still settle every
// step but those close to the root, each in a fraction of an extended evaluation.
constexpr long double EstimateSlack = 0x1p-40L;

// The quiet comparisons keep a target that is not finite from raising the
// invalid flag.
bool Before(const ArcSearch& search, long double ratio, long double target)
{
    return search.falling ? std::isgreater(ratio, target) : std::isless(ratio, target);
}

bool BeforeRoot(const ArcSearch& search, long double target, double x)
{
    if (search.estimate) {
        const RatioEstimate estimate = search.estimate(x);
        if (std::isgreater(std::fabs(estimate.value - target), estimate.bound))
            return Before(search, estimate.value, target);
    }
    return Before(search, search.ratio(x), target);
}

long double Miss(const ArcSearch& search, long double target, double x)
{
    return std::fabs(search.ratio(x) - target);
}

} // namespace

double FindAngle(const ArcSearch& search, long double target)
{
    if (BeforeRoot(search, target, search.upper))
        return search.upper;
    std::uint64_t lower = BitsOf(DBL_MIN);
    std::uint64_t upper = BitsOf(search.upper);
    while (upper - lower > 1) {
        const std::uint64_t middle = lower + (upper - lower) / 2;
        if (BeforeRoot(search, target, DoubleOf(middle)))
            lower = middle;
        else
            upper = middle;
    }
    const double below = DoubleOf(lower);
    const double above = DoubleOf(upper);
    return std::isless(Miss(search, target, above), Miss(search, target, below)) ? above : below;
}

long double SpanArcRatio(double x)
{
    return std::sin(static_cast<long double>(x)) / x;
}

long double HeightArcRatio(double x)
{
    const long double halfSine = std::sin(0.5L * x);
    return (halfSine * halfSine) / x;
}

RatioEstimate EstimateSpanArcRatio(double x)
{
    const long double value = std::sin(x) / x;
    return {value, EstimateSlack * value};
}

// The double sine of half the angle, squared in extended precision, where the
// square of a tiny sine cannot underflow.
RatioEstimate EstimateHeightArcRatio(double x)
{
    const long double halfSine = std::sin(x / 2);
    const long double value = (halfSine * halfSine) / x;
    return {value, EstimateSlack * value};
}

} // namespace selvan
