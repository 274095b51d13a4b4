#pragma once

// The tangent-angle search of the two solvers that are given an arc length:
// the double at which the arch's ratio meets its target, found by bisection
// over the bit patterns of the positive doubles, so that every build gives the
// same double for the same request.
namespace selvan {

// span / arc length = sin x / x; falls from 1 to 0 on (0, pi].
long double SpanArcRatio(double x);
// height / arc length = (1 - cos x) / (2 x); rises from 0 to 1/pi on (0, pi/2].
long double HeightArcRatio(double x);

// A ratio of the arch as a function of the tangent angle x (radians), in
// extended precision, monotone on (0, upper].
struct ArcSearch {
    long double (*ratio)(double x);
    bool falling;
    double upper; // the double of the extended pi or pi/2
};

inline constexpr ArcSearch SpanArcSearch{SpanArcRatio, true, static_cast<double>(3.1415926535897932385L)};
inline constexpr ArcSearch HeightArcSearch{HeightArcRatio, false, static_cast<double>(1.5707963267948966193L)};

// The angle in [DBL_MIN, upper] whose ratio meets `target`. An angle is before
// the root while its ratio has not yet reached the target. If the upper end is
// before the root, it is the answer; otherwise bisection keeps a lower end
// before the root and an upper end that is not, until the two are neighbouring
// doubles, and the one whose ratio lies nearer the target wins, the lower one
// on a tie. A target that is not finite still ends the search, at some angle
// of that range.
double FindAngle(const ArcSearch& search, long double target);

} // namespace selvan
