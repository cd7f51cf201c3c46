#pragma once

#include <cfloat>
#include <climits>
#include <cmath>

// Small numeric helpers shared by the signal path. Header-only; nothing here allocates.

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;   // exact: doubling only moves the exponent

// Milliseconds to samples at `sampleRateHz`; callers truncate where they need a whole number.
inline double MsToSamples(double ms, double sampleRateHz)
{
    return ms * 0.001 * sampleRateHz;
}

// Value to write back into a state or a buffer: ±0, subnormals, infinities and NaN all become +0, so a decaying
// tail never reaches subnormal arithmetic and a bad sample never stays in the state. Leaves the FPU flags alone.
inline double FlushToZero(double value)
{
    const double magnitude = std::fabs(value);
    return (magnitude >= DBL_MIN && magnitude <= DBL_MAX) ? value : 0.0;
}

// Truncation toward zero that is defined for every double: NaN gives 0, values beyond int32 saturate.
inline int TruncToInt(double value)
{
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// A sample-rate change scales a buffer length by newRate / oldRate (quotient first, truncated). The result is
// held within 1 … kMaxBufferSamples so that every buffer keeps at least one slot and the int stays defined.
constexpr int kMaxBufferSamples = 1 << 26;
inline int ScaleLength(int length, double oldRateHz, double newRateHz)
{
    const int scaled = TruncToInt(newRateHz / oldRateHz * length);
    if (scaled < 1) return 1;
    return scaled > kMaxBufferSamples ? kMaxBufferSamples : scaled;
}

// True for a sample rate a buffer can be sized for: finite and above zero.
inline bool IsUsableRate(double sampleRateHz)
{
    return sampleRateHz > 0.0 && sampleRateHz <= DBL_MAX;
}
