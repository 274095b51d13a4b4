#pragma once

// The tangent-angle search of the two solvers that are given an arc length:
// the double at which the arch's ratio meets its target, found by bisection
// over the bit patterns of the positive doubles, so that every build with the
// same long double gives the same double for the same request.
#include "arch_solver.h"

namespace selvan {

// span / arc length = sin x / x, x in radians; falls from 1 to 0 on (0, pi].
long double SpanArcRatio(double x);
// height / arc length = (1 - cos x) / (2 x), formed as sin^2(x/2) / x so that
// flat arches keep their digits, x in radians; rises from 0 to 1/pi on (0, pi/2].
long double HeightArcRatio(double x);

// A ratio worked out from double sines, and a bound on how far it may lie
// from the extended one: beyond that bound from the target it already tells on
// which side of the target the extended ratio lies.
struct RatioEstimate {
    long double value;
    long double bound;
};
RatioEstimate EstimateSpanArcRatio(double x);
RatioEstimate EstimateHeightArcRatio(double x);

// A ratio of the arch as a function of the tangent angle x (radians), in
// extended precision, monotone on (0, upper] up to its rounding; `estimate`
// may be empty.
struct ArcSearch {
    long double (*ratio)(double x);
    RatioEstimate (*estimate)(double x);
    bool falling;
    double upper; // radians
};

inline constexpr ArcSearch SpanArcSearch{SpanArcRatio, EstimateSpanArcRatio, true, static_cast<double>(Pi)};
inline constexpr ArcSearch HeightArcSearch{HeightArcRatio, EstimateHeightArcRatio, false, static_cast<double>(Pi / 2)};

// The angle in radians, in [DBL_MIN, upper], whose ratio meets `target`. An
// angle is before the root while its extended ratio has not yet reached the
// target. If the upper end is before the root, it is the answer; otherwise
// bisection keeps a lower end before the root and an upper end that is not,
// until the two are neighbouring doubles, and the one whose extended ratio
// lies nearer the target wins, the lower one on a tie. The estimate only
// spares evaluations of the extended ratio, never changes the angle. A target
// that is not finite still ends the search, at some angle of that range.
double FindAngle(const ArcSearch& search, long double target);

} // namespace selvan
