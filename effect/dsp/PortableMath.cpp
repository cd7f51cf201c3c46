#include "effect/dsp/PortableMath.h"

#include "effect/dsp/PortableTanh.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace PortableMath {
namespace {

const double kInfinity = std::numeric_limits<double>::infinity();

// ln 2 in two parts: the first has its low bits zero, so k · kLn2High is exact for |k| < 2^11.
const double kLn2High = 6.93147180369123816490e-01;
const double kLn2Low = 1.90821492927058770002e-10;
const double kInvLn2 = 1.44269504088896338700e+00;

// π/2 in three parts of 33 bits (q · part is exact for |q| < 2^20), each with the remainder of π/2
// after it, for a reduction good to far more bits than a double holds.
const double kPiOver2Part1 = 1.57079632673412561417e+00;
const double kPiOver2Part2 = 6.07710050630396597660e-11;
const double kPiOver2Part3 = 2.02226624871116645580e-21;
const double kPiOver2Tail3 = 8.47842766036889956997e-32;
const double kTwoOverPi = 6.36619772367581382433e-01;
const double kLargestReduced = 8.0e5;   // |x| beyond this first loses whole turns (less accurately)

double Abs(double x) { return x < 0.0 ? -x : x; }

// Rounds to the nearest integer (halves away from zero); |x| < 2^52.
double Nearest(double x)
{
    const double shifted = Abs(x) + 0.5;
    const double whole = static_cast<double>(static_cast<std::int64_t>(shifted));
    return x < 0.0 ? -whole : whole;
}

// 2^k for -1022 ≤ k ≤ 1023, exact.
double PowerOfTwo(int k)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(k + 1023) << 52;
    double out;
    std::memcpy(&out, &bits, 8);
    return out;
}

// Taylor series of sin and cos on |r| ≤ π/4; the last terms are below 2^-56 of the result.
// The coefficients are 1/n! as the compiler rounds them (the same constant folding everywhere).
constexpr double Factorial(int n) { return n <= 1 ? 1.0 : n * Factorial(n - 1); }

double SinKernel(double r)
{
    const double r2 = r * r;
    double p = 1.0 / Factorial(17);
    p = -1.0 / Factorial(15) + r2 * p;
    p = 1.0 / Factorial(13) + r2 * p;
    p = -1.0 / Factorial(11) + r2 * p;
    p = 1.0 / Factorial(9) + r2 * p;
    p = -1.0 / Factorial(7) + r2 * p;
    p = 1.0 / Factorial(5) + r2 * p;
    p = -1.0 / Factorial(3) + r2 * p;
    return r + r * (r2 * p);
}

double CosKernel(double r)
{
    const double r2 = r * r;
    double p = -1.0 / Factorial(18);
    p = 1.0 / Factorial(16) + r2 * p;
    p = -1.0 / Factorial(14) + r2 * p;
    p = 1.0 / Factorial(12) + r2 * p;
    p = -1.0 / Factorial(10) + r2 * p;
    p = 1.0 / Factorial(8) + r2 * p;
    p = -1.0 / Factorial(6) + r2 * p;
    p = 1.0 / Factorial(4) + r2 * p;
    return 1.0 + (-0.5 * r2 + r2 * (r2 * p));
}

// Splits x into r + q·π/2 with |r| ≤ π/4 (about); returns q mod 4.
int Reduce(double x, double* r)
{
    if (Abs(x) > kLargestReduced) {
        const double turns = Nearest(x / (4.0 * kPiOver2Part1));
        x = ((x - turns * (4.0 * kPiOver2Part1)) - turns * (4.0 * kPiOver2Part2)) - turns * (4.0 * kPiOver2Part3);
    }
    const double q = Nearest(x * kTwoOverPi);
    const double t1 = x - q * kPiOver2Part1;   // exact
    const double t2 = t1 - q * kPiOver2Part2;
    const double t3 = t2 - q * kPiOver2Part3;
    const double w = q * kPiOver2Tail3 - ((t2 - t3) - q * kPiOver2Part3);
    *r = t3 - w;
    return static_cast<int>(static_cast<std::int64_t>(q) & 3);
}

// e^y − 1 by its first `terms` (≤ 23) terms, accurate relative to the result: 14 terms for
// |y| ≤ ln2 / 2, 23 for |y| ≤ 1.25.
double ExpMinusOneSeries(double y, int terms)
{
    static constexpr double kInverse[] = {
        1.0 / Factorial(1), 1.0 / Factorial(2), 1.0 / Factorial(3), 1.0 / Factorial(4), 1.0 / Factorial(5),
        1.0 / Factorial(6), 1.0 / Factorial(7), 1.0 / Factorial(8), 1.0 / Factorial(9), 1.0 / Factorial(10),
        1.0 / Factorial(11), 1.0 / Factorial(12), 1.0 / Factorial(13), 1.0 / Factorial(14),
        1.0 / Factorial(15), 1.0 / Factorial(16), 1.0 / Factorial(17), 1.0 / Factorial(18),
        1.0 / Factorial(19), 1.0 / Factorial(20), 1.0 / Factorial(21), 1.0 / Factorial(22),
        1.0 / Factorial(23)};
    double p = kInverse[terms - 1];
    for (int n = terms - 2; n >= 0; --n) p = kInverse[n] + y * p;
    return y * p;
}

}   // namespace

double Sin(double x)
{
    if (!(Abs(x) <= 1.7976931348623157e308)) return x - x;   // NaN for NaN and infinities
    if (Abs(x) < 1e-300) return x;
    double r;
    switch (Reduce(x, &r)) {
    case 0: return SinKernel(r);
    case 1: return CosKernel(r);
    case 2: return -SinKernel(r);
    default: return -CosKernel(r);
    }
}

double Cos(double x)
{
    if (!(Abs(x) <= 1.7976931348623157e308)) return x - x;
    double r;
    switch (Reduce(x, &r)) {
    case 0: return CosKernel(r);
    case 1: return -SinKernel(r);
    case 2: return -CosKernel(r);
    default: return SinKernel(r);
    }
}

double Exp(double x)
{
    if (!(x == x)) return x;
    if (x > 709.782712893384) return kInfinity;
    if (x < -745.1332191019412) return 0.0;
    const int k = static_cast<int>(Nearest(x * kInvLn2));
    const double r = (x - k * kLn2High) - k * kLn2Low;   // |r| ≤ ln2 / 2 (about)
    const double p = 1.0 + ExpMinusOneSeries(r, 14);
    if (k > 1023) return p * PowerOfTwo(1023) * PowerOfTwo(k - 1023);
    if (k < -1022) return p * PowerOfTwo(k + 1022) * PowerOfTwo(-1022);   // subnormal results
    return p * PowerOfTwo(k);
}

double Tanh(double x)
{
    return PortableTanh(x);
}

}   // namespace PortableMath
