#include "arch_search.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace selvan {
namespace {

// As unsigned integers the bit patterns of the positive doubles are ordered
// like their values, and neighbouring doubles differ by one.
std::uint64_t BitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }
double DoubleOf(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// The quiet comparisons keep a target that is not finite from raising the
// invalid flag.
bool BeforeRoot(const ArcSearch& search, long double target, double x)
{
    const long double ratio = search.ratio(x);
    return search.falling ? std::isgreater(ratio, target) : std::isless(ratio, target);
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
    return (1 - std::cos(static_cast<long double>(x))) / (2 * static_cast<long double>(x));
}

} // namespace selvan
