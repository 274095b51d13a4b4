#pragma once

#include "arch_search.h"

#include <cmath>
#include <optional>

namespace selvan {

// The reference for FindFirstWithin: every candidate in turn, the first one
// within the tolerance wins. Slow by design; for tests and benchmarks only.
inline std::optional<double> PlainScan(const FixedStepScan& scan, const ArchRatio& ratio,
                                       long double target, long double tolerance)
{
    for (double x = scan.start; x <= scan.limit; x = static_cast<double>(static_cast<long double>(x) + scan.step)) {
        if (std::fabs(target - ratio(x)) <= tolerance)
            return x;
    }
    return std::nullopt;
}

} // namespace selvan
