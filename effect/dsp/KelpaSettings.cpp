#include "effect/dsp/KelpaSettings.h"

#include <cmath>

namespace {

// Truncation toward zero that stays defined for values outside the int range.
int TruncateToInt(double v)
{
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

bool ApplyMatrix(KelpaSettings& s, int index, double v)
{
    const int offset = index - kFirstMatrixParameter;
    const int target = offset / 5;
    const int slot = offset % 5;
    if (slot < kLfoCount) s.modAmount[target][slot] = v;
    else s.modDepth[target] = v;
    return true;
}

bool ApplyLfo(KelpaSettings& s, int index, double v)
{
    const int lfo = (index - kLfo1Wave) / 2;
    if ((index - kLfo1Wave) % 2 == 0) s.lfoWave[lfo] = TruncateToInt(v);
    else s.lfoRate[lfo] = v;
    return true;
}

}   // namespace

bool KelpaSettings::Apply(int index, double v)
{
    if (index < 0 || index > kDryWet) return false;   // the snapshot controls are the effect's own
    if (index == kFreeze) {
        freeze = (v != 0.0);   // NaN counts as on
        return true;
    }
    if (std::isnan(v)) return true;
    if (index >= kFirstMatrixParameter && index <= kLastMatrixParameter) return ApplyMatrix(*this, index, v);
    if (index >= kLfo1Wave && index <= kLfo4Rate) return ApplyLfo(*this, index, v);
    switch (index) {
    case kSize: sizeMs = TruncateToInt(v); break;
    case kRatio: ratio = v; break;
    case kWindow: windowShape = TruncateToInt(v); break;
    case kRepeats: repeats = TruncateToInt(v); break;
    case kLevelJitter: levelJitter = v; break;
    case kSizeJitter: sizeJitter = v; break;
    case kRatioJitter: ratioJitter = v; break;
    case kJitterRate: jitterRate = v; break;
    case kDensity: density = TruncateToInt(v); break;
    case kFrequency: ringFrequency = TruncateToInt(v); break;
    case kRingAmount: ringAmount = v; break;
    case kFilter: filterMode = TruncateToInt(v); break;
    case kCutoff: cutoff = v; break;
    case kResonance: resonance = v; break;
    case kTime: delayTimeMs = TruncateToInt(v); break;
    case kFeedback: feedback = v; break;
    case kDelayMix: delayMix = v; break;
    case kGain: gainDb = v; break;
    case kDryWet: dryWet = v; break;
    default: return false;
    }
    return true;
}
