#include "effect/dsp/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Distance in units in the last place between two finite doubles of the same sign region.
double UlpDistance(double a, double b)
{
    if (a == b) return 0.0;
    const double scale = std::max(std::fabs(a), std::fabs(b));
    const double ulp = std::nextafter(scale, std::numeric_limits<double>::infinity()) - scale;
    return std::fabs(a - b) / ulp;
}

// The references are the runtime's long-double functions, rounded to double.
double ReferenceSin(double x) { return static_cast<double>(std::sin(static_cast<long double>(x))); }
double ReferenceCos(double x) { return static_cast<double>(std::cos(static_cast<long double>(x))); }
double ReferenceExp(double x) { return static_cast<double>(std::exp(static_cast<long double>(x))); }
double ReferenceTanh(double x) { return static_cast<double>(std::tanh(static_cast<long double>(x))); }

struct Function { const char* name; double (*portable)(double); double (*runtime)(double); double lo, hi; };
const Function kFunctions[] = {
    {"Sin over a turn", PortableMath::Sin, ReferenceSin, -6.3, 6.3},
    {"Sin of ring phases", PortableMath::Sin, ReferenceSin, 0.0, 6.2831853},
    {"Sin beyond a turn", PortableMath::Sin, ReferenceSin, 6.3, 100.0},
    {"Cos over a turn", PortableMath::Cos, ReferenceCos, -6.3, 6.3},
    {"Exp of gains", PortableMath::Exp, ReferenceExp, -8.1, 0.7},
    {"Exp wide", PortableMath::Exp, ReferenceExp, -700.0, 700.0},
    {"Tanh small", PortableMath::Tanh, ReferenceTanh, -0.6, 0.6},
    {"Tanh wide", PortableMath::Tanh, ReferenceTanh, -25.0, 25.0},
};

}   // namespace

// Sine and cosine are compared where they are not near a zero, since the absolute error there is what
// matters; everything else within three units in the last place of the reference.
TEST(PortableMath, AgreesWithTheRuntimeWithinThreeUlp)
{
    for (const Function& f : kFunctions) {
        SCOPED_TRACE(f.name);
        double worst = 0.0;
        for (int i = 0; i <= 200000; ++i) {
            const double x = f.lo + (f.hi - f.lo) * i / 200000.0;
            const double expected = f.runtime(x), actual = f.portable(x);
            if (std::fabs(expected) < 1e-3) {
                ASSERT_NEAR(expected, actual, 1e-18 + std::fabs(x) * 1e-16) << x;
                continue;
            }
            const double d = UlpDistance(expected, actual);
            if (d > worst) worst = d;
            ASSERT_LE(d, 3.0) << x;
        }
        EXPECT_LE(worst, 3.0);
    }
}

// Tanh relative to the exact result at every size of argument: subnormals, the tiny-argument shortcut at
// 1e-9, the rational kernel up to 1, the exponential form up to 22 and the saturation beyond, with the
// neighbours of each branch boundary. Both signs, and the result must be exactly odd.
TEST(PortableMath, TanhIsWithinOneUlpAtEverySize)
{
    std::vector<double> points;
    points.push_back(std::numeric_limits<double>::denorm_min());
    for (double x = 1e-310; x < 40.0; x *= 1.0007) points.push_back(x);   // about 1e6 points, log-spaced
    for (int i = 0; i <= 100000; ++i) points.push_back(1.2 * i / 100000.0);
    for (double edge : {1e-9, 1.0, 22.0}) {
        double below = edge, above = edge;
        for (int i = 0; i < 2000; ++i) {
            points.push_back(below = std::nextafter(below, 0.0));
            points.push_back(above = std::nextafter(above, 100.0));
        }
    }
    double worst = 0.0, worstAt = 0.0;
    for (double x : points) {
        const double actual = PortableMath::Tanh(x);
        ASSERT_EQ(-actual, PortableMath::Tanh(-x)) << x;
        const double d = UlpDistance(ReferenceTanh(x), actual);
        if (d > worst) {
            worst = d;
            worstAt = x;
        }
    }
    EXPECT_LE(worst, 1.0) << "at " << worstAt;
}

// What the saturating filter relies on: a finite argument never gives NaN, the result never leaves
// [−1, 1], and it does not fall as the argument rises. Between neighbouring doubles the rounding of a
// result within an ulp may dip by one ulp, no more, also across the branch boundaries.
TEST(PortableMath, TanhIsBoundedAndMonotonic)
{
    const double big = std::numeric_limits<double>::max(), tiny = std::numeric_limits<double>::denorm_min();
    for (double x : {big, -big, tiny, -tiny, 1e300, -1e-300, 22.0, -22.0}) {
        SCOPED_TRACE(x);
        const double y = PortableMath::Tanh(x);
        ASSERT_FALSE(std::isnan(y));
        EXPECT_LE(std::fabs(y), 1.0);
        EXPECT_EQ(std::signbit(x), std::signbit(y));
    }
    double previous = PortableMath::Tanh(-30.0);
    for (int i = 1; i <= 600000; ++i) {
        const double x = -30.0 + 60.0 * i / 600000.0;
        const double y = PortableMath::Tanh(x);
        ASSERT_GE(y, previous) << x;
        ASSERT_LE(std::fabs(y), 1.0) << x;
        previous = y;
    }
    for (double edge : {1e-9, 1.0, 22.0}) {
        SCOPED_TRACE(edge);
        double x = edge;
        for (int i = 0; i < 2000; ++i) x = std::nextafter(x, 0.0);
        previous = PortableMath::Tanh(x);
        for (int i = 0; i < 4000; ++i) {
            x = std::nextafter(x, 100.0);
            const double y = PortableMath::Tanh(x);
            ASSERT_GE(y, std::nextafter(previous, 0.0)) << x;
            previous = y;
        }
    }
}

TEST(PortableMath, HandlesSpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(PortableMath::Sin(nan)));
    EXPECT_TRUE(std::isnan(PortableMath::Sin(inf)));
    EXPECT_TRUE(std::isnan(PortableMath::Cos(-inf)));
    EXPECT_TRUE(std::isnan(PortableMath::Exp(nan)));
    EXPECT_TRUE(std::isnan(PortableMath::Tanh(nan)));
    EXPECT_EQ(0.0, PortableMath::Sin(0.0));
    EXPECT_TRUE(std::signbit(PortableMath::Sin(-0.0)));
    EXPECT_EQ(1.0, PortableMath::Cos(0.0));
    EXPECT_EQ(1.0, PortableMath::Exp(0.0));
    EXPECT_EQ(inf, PortableMath::Exp(710.0));
    EXPECT_EQ(0.0, PortableMath::Exp(-800.0));
    EXPECT_GT(PortableMath::Exp(-740.0), 0.0);   // subnormal results still come out
    EXPECT_EQ(1.0, PortableMath::Tanh(30.0));
    EXPECT_EQ(-1.0, PortableMath::Tanh(-inf));
    EXPECT_EQ(1.0, PortableMath::Tanh(inf));
    EXPECT_TRUE(std::isnan(PortableMath::Tanh(-nan)));
    EXPECT_FALSE(std::signbit(PortableMath::Tanh(0.0)));
    EXPECT_TRUE(std::signbit(PortableMath::Tanh(-0.0)));
}

// The same bits on every platform: this fingerprint holds natively and for win64 alike.
TEST(PortableMath, GivesTheSameBitsEverywhere)
{
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (int i = 0; i < 20000; ++i) {
        const double x = -7.0 + i * 0.0007;
        mix(PortableMath::Sin(x));
        mix(PortableMath::Cos(x));
        mix(PortableMath::Exp(x));
        mix(PortableMath::Tanh(x));
    }
    EXPECT_EQ(0xb84995a5407bd1afull, hash) << std::hex << hash;
}
