#pragma once

#include "effect/dsp/PortableMath.h"

#include <cstdint>

// PortableMath::Tanh as an inline step, for the filter's inner loop: the same operations, so the same bits.
// The rational kernel covers |x| ≤ 1; above it the exponential form calls PortableMath::Exp.
namespace PortableTanhDetail {

// Lambert's continued fraction tanh x = x / (1 + t/(3 + t/(5 + … + t/19))), t = x², multiplied out into
// polynomials in t with integer coefficients: tanh x = x·P(t)/Q(t). Cut after 19 it is within 0.001 ulp
// of tanh for |x| ≤ 1. Evaluated as x − x·t·D(t)/Q(t) with D = (Q − P)/t, so the rounded part is at most
// a third of the result and the whole stays within one ulp. The integers are below 2^30, exact in a double.
struct TanhFractionCoefficients { std::int64_t q[6]; std::int64_t d[5]; };

constexpr TanhFractionCoefficients MakeTanhFraction()
{
    // From the innermost level out: level k is (2k + 1) + t / level(k + 1) = num_k / den_k.
    std::int64_t num[6] = {19, 0, 0, 0, 0, 0}, den[6] = {1, 0, 0, 0, 0, 0};   // ascending powers of t
    for (int k = 8; k >= 0; --k) {
        std::int64_t next[6] = {};
        for (int i = 0; i < 6; ++i) next[i] = (2 * k + 1) * num[i] + (i > 0 ? den[i - 1] : 0);
        for (int i = 0; i < 6; ++i) {
            den[i] = num[i];
            num[i] = next[i];
        }
    }
    TanhFractionCoefficients c = {};   // tanh x = x · den / num
    for (int i = 0; i < 6; ++i) c.q[i] = num[i];
    for (int i = 0; i < 5; ++i) c.d[i] = num[i + 1] - den[i + 1];
    return c;
}

constexpr TanhFractionCoefficients kTanhFraction = MakeTanhFraction();
static_assert(kTanhFraction.q[0] == 654729075 && kTanhFraction.q[5] == 1, "continued fraction cut after 19");
constexpr double kTanhFractionLimit = 1.0;   // above it 1 − 2/(e^2x + 1) loses less than an ulp to rounding

// tanh x for |x| ≤ kTanhFractionLimit; odd in x exactly, since only x·t carries the sign.
inline double TanhFraction(double x)
{
    const double t = x * x;
    double d = static_cast<double>(kTanhFraction.d[4]);
    d = static_cast<double>(kTanhFraction.d[3]) + t * d;
    d = static_cast<double>(kTanhFraction.d[2]) + t * d;
    d = static_cast<double>(kTanhFraction.d[1]) + t * d;
    d = static_cast<double>(kTanhFraction.d[0]) + t * d;
    double q = static_cast<double>(kTanhFraction.q[5]);
    q = static_cast<double>(kTanhFraction.q[4]) + t * q;
    q = static_cast<double>(kTanhFraction.q[3]) + t * q;
    q = static_cast<double>(kTanhFraction.q[2]) + t * q;
    q = static_cast<double>(kTanhFraction.q[1]) + t * q;
    q = static_cast<double>(kTanhFraction.q[0]) + t * q;
    return x - (x * t) * d / q;
}

}   // namespace PortableTanhDetail

inline double PortableTanh(double x)
{
    using namespace PortableTanhDetail;
    if (!(x == x)) return x;
    const double ax = x < 0.0 ? -x : x;
    if (ax > 22.0) return x < 0.0 ? -1.0 : 1.0;
    if (ax < 1e-9) return x;   // tanh x = x − x³/3: the cube is below half an ulp; keeps −0 and subnormals
    if (ax <= kTanhFractionLimit) return TanhFraction(x);
    const double magnitude = 1.0 - 2.0 / (PortableMath::Exp(2.0 * ax) + 1.0);
    return x < 0.0 ? -magnitude : magnitude;
}
