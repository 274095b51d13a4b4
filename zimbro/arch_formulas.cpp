#include "arch_formulas.h"

#include <cmath>
#include <limits>

namespace zimbro {

namespace {

[[noreturn]] void Fail(const char* fault)
{
    throw FormulaError(fault);
}

double Finite(double value)
{
    if (!std::isfinite(value))
        Fail("not a finite number");
    return value;
}

// Throws unless significand * 2^exponent stays within the double range. The
// significand is the operation done on the operands' own significands: it is
// rounded exactly as the full operation would be, so the verdict is exact.
void RefuseBeyondRange(double significand, int exponent)
{
    int ownExponent = 0;
    std::frexp(significand, &ownExponent);
    if (significand != 0.0 && ownExponent + exponent > std::numeric_limits<double>::max_exponent)
        Fail("overflow");
}

void RefuseOverflowingProduct(double left, double right)
{
    int leftExponent = 0;
    int rightExponent = 0;
    const double leftSignificand = std::frexp(Finite(left), &leftExponent);
    const double rightSignificand = std::frexp(Finite(right), &rightExponent);
    RefuseBeyondRange(leftSignificand * rightSignificand, leftExponent + rightExponent);
}

// a / (h + h), which ungle_a_h computes twice.
double HalfChordOverHeight(double a, double h)
{
    return Quotient(a, Sum(h, h));
}

} // namespace

double Sum(double left, double right)
{
    // The halves cannot overflow, and their sum is rounded as the whole sum would be.
    RefuseBeyondRange(Finite(left) * 0.5 + Finite(right) * 0.5, 1);
    return left + right;
}

double Difference(double left, double right)
{
    return Sum(left, -right);
}

double Product(double left, double right)
{
    RefuseOverflowingProduct(left, right);
    return left * right;
}

double Quotient(double dividend, double divisor)
{
    int dividendExponent = 0;
    int divisorExponent = 0;
    const double dividendSignificand = std::frexp(Finite(dividend), &dividendExponent);
    const double divisorSignificand = std::frexp(Finite(divisor), &divisorExponent);
    if (divisor == 0.0)
        Fail("division by zero");
    RefuseBeyondRange(dividendSignificand / divisorSignificand, dividendExponent - divisorExponent);
    return dividend / divisor;
}

double Square(double value)
{
    RefuseOverflowingProduct(value, value);
    return Finite(std::pow(value, 2.0));
}

double SquareRoot(double value)
{
    if (Finite(value) < 0.0)
        Fail("square root of a negative number");
    return std::sqrt(value);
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
