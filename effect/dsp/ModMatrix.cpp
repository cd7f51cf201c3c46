#include "effect/dsp/ModMatrix.h"

#include "effect/dsp/DspMath.h"

const ModMatrix::Range ModMatrix::kRanges[KelpaTarget::kCount] = {
    {10.0, 200.0},     // Size, ms
    {0.0, 2.0},        // Ratio
    {1.0, 3000.0},     // Ring frequency, Hz
    {20.0, 11000.0},   // Cutoff, Hz
    {0.0, 40.0}, {0.0, 40.0}, {0.0, 40.0}, {0.0, 40.0},   // LFO rates, Hz
};

void ModMatrix::Bases(const KelpaSettings& settings, double bases[KelpaTarget::kCount])
{
    bases[KelpaTarget::kSize] = settings.sizeMs;
    bases[KelpaTarget::kRatio] = settings.ratio;
    bases[KelpaTarget::kRingmod] = settings.ringFrequency;
    bases[KelpaTarget::kCutoff] = settings.cutoff;
    for (int k = 0; k < kKelpaLfoCount; ++k) bases[KelpaTarget::kRate1 + k] = settings.lfoRate[k];
}

void ModMatrix::Evaluate(const KelpaSettings& settings, const double lfo[kKelpaLfoCount])
{
    double bases[KelpaTarget::kCount];
    Bases(settings, bases);
    for (int t = 0; t < KelpaTarget::kCount; ++t)
        modValue[t] = EvaluateTarget(t, bases[t], settings.modAmount[t], settings.modDepth[t], lfo);
}

double ModMatrix::EvaluateTarget(int t, double base, const double amounts[kKelpaLfoCount], double depth,
                                 const double lfo[kKelpaLfoCount])
{
    double sum = modSum[t];
    int used = 0;
    for (int k = 0; k < kKelpaLfoCount; ++k) {
        sum = sum + amounts[k] * lfo[k];
        if (amounts[k] > 0.0) ++used;
    }
    if (used > 0) sum = depth / used * sum;
    // A sum that decays towards 0 is flushed before it turns subnormal; at that size it moves no value.
    modSum[t] = FlushToZero(sum);
    if (!(depth > 0.0)) return base;

    const double lo = kRanges[t].lo;
    const double hi = kRanges[t].hi;
    // hi × 0.5 + lo rather than the midpoint: the swing is the distance to the nearer end as it always was.
    const double span = base < hi * 0.5 + lo ? base - lo : hi - base;
    double v = span * modSum[t] + base;
    if (v > hi) v = hi;
    else if (v < lo) v = lo;
    return v;
}
