#include "arch_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace selvan {
namespace {

constexpr int DoubleFractionBits = 52;
constexpr int ExtendedMantissaBits = 64;
// The extended sum carries this many bits below the last bit of a double.
constexpr int ExtraBits = ExtendedMantissaBits - DoubleFractionBits - 1;
constexpr std::uint64_t HalfDoubleUlp = std::uint64_t{1} << (ExtraBits - 1);
constexpr std::uint64_t BinadeEnd = std::uint64_t{1} << (DoubleFractionBits + 1);

// Candidates checked one by one before the crossing found by bisection, so
// that an evaluation that is not monotone right at the tolerance boundary
// still yields the scan's first candidate.
constexpr std::uint64_t CandidatesRechecked = 2;

// Consecutive candidates first, first + increment, ... (in units of 2^exponent)
// inside one binade of doubles.
struct Run {
    std::uint64_t first;
    std::uint64_t increment;
    std::uint64_t count;
    int exponent;

    double At(std::uint64_t index) const
    {
        return std::ldexp(static_cast<double>(first + index * increment), exponent);
    }
    double Last() const { return At(count - 1); }
};

// A positive extended value as mantissa * 2^exponent, the mantissa's top bit set.
struct ExtendedBits {
    std::uint64_t mantissa;
    int exponent;
};

ExtendedBits BitsOf(long double value)
{
    int exponent = 0;
    const long double fraction = std::frexp(value, &exponent);
    return {static_cast<std::uint64_t>(std::ldexp(fraction, ExtendedMantissaBits)), exponent - ExtendedMantissaBits};
}

// The step in units of the extended grid of a binade whose doubles lie
// 2^exponent apart, rounded to nearest even. Every x of that binade is an even
// multiple of the grid, so while x + step stays in the binade its extended sum
// is x plus exactly this amount. Empty when the step does not fit a 64-bit count.
std::optional<std::uint64_t> StepOnExtendedGrid(const ExtendedBits& step, int exponent)
{
    const int shift = (exponent - ExtraBits) - step.exponent;
    if (shift < 0 || shift >= ExtendedMantissaBits)
        return std::nullopt;
    if (shift == 0)
        return step.mantissa;
    const std::uint64_t kept = step.mantissa >> shift;
    const std::uint64_t dropped = step.mantissa & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return kept + ((dropped > half || (dropped == half && (kept & 1) != 0)) ? 1 : 0);
}

Run SingleCandidate(std::uint64_t mantissa, int exponent) { return {mantissa, 0, 1, exponent}; }

// The longest run of candidates from x on that advance by one constant number
// of doubles, capped at the limit; a run of x alone where that cannot be shown.
Run RunFrom(double x, const FixedStepScan& scan, const ExtendedBits& step)
{
    int binade = 0;
    std::frexp(x, &binade);
    const int exponent = binade - 1 - DoubleFractionBits;
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(x, -exponent));
    const auto gridStep = StepOnExtendedGrid(step, exponent);
    if (!std::isnormal(x) || !gridStep)
        return SingleCandidate(mantissa, exponent);

    // Rounding the extended sum to double adds `whole` doubles and decides the
    // rest; only an exact half depends on x, through the parity of its mantissa.
    const std::uint64_t whole = *gridStep >> ExtraBits;
    const std::uint64_t rest = *gridStep & (2 * HalfDoubleUlp - 1);
    const bool tie = rest == HalfDoubleUlp;
    // From an odd mantissa a tie lands on an even one; from even ones every
    // step then adds the same even-preserving amount.
    if (tie && (mantissa & 1) != 0)
        return SingleCandidate(mantissa, exponent);
    const std::uint64_t increment = whole + ((rest > HalfDoubleUlp || (tie && (whole & 1) != 0)) ? 1 : 0);
    if (increment == 0 || whole + 1 >= BinadeEnd - mantissa)
        return SingleCandidate(mantissa, exponent);

    // A step from m is inside the binade, exact sum included, while m + whole + 1 < 2^53.
    const std::uint64_t insideEnd = BinadeEnd - whole - 1;
    std::uint64_t count = (insideEnd - mantissa + increment - 1) / increment + 1;
    const double limitUnits = std::floor(std::ldexp(scan.limit, -exponent));
    if (limitUnits < static_cast<double>(BinadeEnd))
        count = std::min(count, (static_cast<std::uint64_t>(limitUnits) - mantissa) / increment + 1);

    const Run run{mantissa, increment, count, exponent};
    const bool confirmed = count == 1 || (NextCandidate(run.At(0), scan.step) == run.At(1) &&
                                          NextCandidate(run.At(count - 2), scan.step) == run.Last());
    return confirmed ? run : SingleCandidate(mantissa, exponent);
}

// The plain scan from x on, one candidate after the other.
std::optional<double> ScanFrom(double x, const FixedStepScan& scan,
                               const std::function<bool(double)>& within)
{
    while (x <= scan.limit) {
        if (within(x))
            return x;
        const double next = NextCandidate(x, scan.step);
        if (!(next > x))
            return std::nullopt;
        x = next;
    }
    return std::nullopt;
}

// The first index of the run whose candidate has reached the window, given
// that its last candidate has.
std::uint64_t FirstReached(const Run& run, const std::function<bool(double)>& reached)
{
    std::uint64_t notReachedEnd = 0; // every index below it is known not to have reached
    std::uint64_t reachedIndex = run.count - 1;
    while (notReachedEnd < reachedIndex) {
        const std::uint64_t middle = notReachedEnd + (reachedIndex - notReachedEnd) / 2;
        if (reached(run.At(middle)))
            reachedIndex = middle;
        else
            notReachedEnd = middle + 1;
    }
    return reachedIndex;
}

} // namespace

double NextCandidate(double x, long double step)
{
    return static_cast<double>(static_cast<long double>(x) + step);
}

std::optional<double> FindFirstWithin(const FixedStepScan& scan, const ArchRatio& ratio,
                                      long double target, long double tolerance)
{
    const auto deviation = [&](double x) { return target - ratio(x); };
    const auto within = [&](double x) { return std::fabs(deviation(x)) <= tolerance; };
    // A target or tolerance that is not finite matches no candidate; testing
    // one would be an invalid operation on every candidate.
    if (!std::isfinite(target) || !std::isfinite(tolerance) || !(scan.start <= scan.limit))
        return std::nullopt;
    if (within(scan.start))
        return scan.start;
    // Outside the window the start fixes the side from which the ratio comes;
    // a candidate has reached the window when it lies in it or beyond it.
    const long double startDeviation = deviation(scan.start);
    const auto reached = [&](double x) {
        const long double d = deviation(x);
        return std::fabs(d) <= tolerance || (startDeviation > 0 ? d < 0 : d > 0);
    };

    const ExtendedBits step = BitsOf(scan.step);
    double x = scan.start;
    while (x <= scan.limit) {
        const Run run = RunFrom(x, scan, step);
        if (reached(run.Last())) {
            const std::uint64_t index = FirstReached(run, reached);
            return ScanFrom(run.At(index - std::min(index, CandidatesRechecked)), scan, within);
        }
        const double next = NextCandidate(run.Last(), scan.step);
        if (!(next > run.Last()))
            return std::nullopt;
        x = next;
    }
    return std::nullopt;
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
