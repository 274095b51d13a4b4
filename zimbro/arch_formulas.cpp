#include "arch_formulas.h"

#include <cmath>

namespace zimbro {

namespace {

constexpr double Pi = 3.14159265;

double Sum(double left, double right) { return Finite(left + right); }
double Difference(double left, double right) { return Finite(left - right); }
double Product(double left, double right) { return Finite(left * right); }

// a / (h + h), which ungle_a_h computes twice.
double HalfChordOverHeight(double a, double h) { return Quotient(a, Sum(h, h)); }

} // namespace

double Finite(double value)
{
    if (!std::isfinite(value))
        throw FormulaError("overflow or invalid operation");
    return value;
}

double Quotient(double dividend, double divisor)
{
    if (divisor == 0.0)
        throw FormulaError("division by zero");
    return Finite(dividend / divisor);
}

double Square(double value) { return Finite(std::pow(value, 2.0)); }

double SquareRoot(double value)
{
    if (!(value >= 0.0)) // also refuses NaN
        throw FormulaError("square root of a negative number");
    return Finite(std::sqrt(value));
}

double R_a_h(double a, double h)
{
    const double q = HalfChordOverHeight(a, h);
    const double s = Sum(Square(q), 1.0);
    return Product(s, Quotient(h, 2.0));
}

double Arcsin(double X)
{
    const double d = Sum(Product(-X, X), 1.0);
    return std::atan(Quotient(X, SquareRoot(d)));
}

double ungle_a_h(double a, double h)
{
    const double u = Difference(Square(HalfChordOverHeight(a, h)), 1.0);
    const double v = Sum(Square(HalfChordOverHeight(a, h)), 1.0);
    const double s = Arcsin(Quotient(u, v));
    return Difference(Quotient(Pi, 2.0), Product(s, 0.5));
}

double alpha_R_a(double R, double a)
{
    if (Quotient(a, 2.0) == R)
        return Pi; // the chord is a diameter
    const double k = Quotient(Sum(R, R), a);
    const double s = SquareRoot(Difference(Square(k), 1.0));
    const double half = std::atan(Quotient(1.0, s));
    return Sum(half, half);
}

} // namespace zimbro
