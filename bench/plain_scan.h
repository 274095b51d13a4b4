#pragma once

#include <cmath>
#include <optional>

namespace selvan {

// The fixed-step scan, kept as the baseline for the bisection: the first of the
// angles 0.00001, 0.00002, ... rad, each sum formed in extended precision and
// rounded to double, whose ratio lies within 0.0001 of the target; none above
// `limit`. Slow by design.
inline std::optional<double> PlainScan(long double (*ratio)(double), double limit, long double target)
{
    constexpr double First = 0.00001;
    constexpr long double Step = 0.00001L;
    constexpr long double Tolerance = 0.0001L;
    for (double x = First; x <= limit; x = static_cast<double>(static_cast<long double>(x) + Step)) {
        if (std::fabs(target - ratio(x)) <= Tolerance)
            return x;
    }
    return std::nullopt;
}

} // namespace selvan
