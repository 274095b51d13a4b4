#pragma once

#include <stdexcept>

// Zimbro's four arch formulas. a is the chord, h the height of the arc over the
// middle of the chord, R the radius, all in the same length unit (the callers
// use millimetres); angles are in radians. Every step runs in double, in the
// order written, with the constants 3.14159265 and 6.2831853 rather than a
// full-precision pi, so that results match the figures users already know.
namespace zimbro {

// Zimbro's own pi and full turn, which every formula and the calculation use.
inline constexpr double Pi = 3.14159265;
inline constexpr double FullTurn = 6.2831853;

// Raised instead of a result when a step divides by zero, overflows, makes an
// invalid operation or takes the square root of a negative number.
class FormulaError : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// Radius of the circle through both ends of the chord a and the apex at height h. h != 0.
double R_a_h(double a, double h);
// Angle in (-pi/2, pi/2) whose sine is X, for -1 < X < 1.
double Arcsin(double X);
// Saw-cut angle where the arc meets an upright leg; about pi/4 + arctan(2h/a),
// so between pi/4 and 3pi/4. Fails for h = 0 and for a/h beyond about 2e8 or
// h/a beyond about 7e7.
double ungle_a_h(double a, double h);
// Central angle of the smaller arc of radius R over the chord a, in (0, pi];
// exactly 3.14159265 when a / 2 == R. Needs a <= 2R.
double alpha_R_a(double R, double a);

// Watched arithmetic steps, shared with the calculation: each returns the
// double the plain operation gives, or throws FormulaError for a NaN or an
// infinite operand, a zero divisor, a result beyond the double range or a
// negative radicand. The checks come before the operation, so no step ever
// raises a floating-point overflow, division by zero or invalid operation.
double Sum(double left, double right);
double Difference(double left, double right);
double Product(double left, double right);
double Quotient(double dividend, double divisor);
double Square(double value); // by std::pow(value, 2.0)
double SquareRoot(double value);

} // namespace zimbro
