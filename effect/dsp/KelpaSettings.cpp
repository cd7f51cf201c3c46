/*
 * Copies one plain parameter value into the engine's settings. Freeze is handled first, so a NaN
 * can switch it on. Every other NaN is then dropped. Matrix and LFO indices are resolved by
 * arithmetic on their block offsets, and the remaining indices go through a switch.
 */
#include "effect/dsp/KelpaSettings.h"

#include "effect/dsp/DspMath.h"

#include <cmath>

namespace {

using namespace KelpaParam;

bool ApplyMatrix(KelpaSettings& s, int index, double v)
{
    // Each target owns five consecutive parameters. For example, index 37 gives offset 11, so
    // target 2 (the ring modulator) and slot 1 (LFO 2's amount).
    const int offset = index - kFirstMatrixParameter;
    const int target = offset / 5;
    const int slot = offset % 5;
    // Slots 0 … 3 are the LFO amounts; slot 4 is the target's depth.
    if (slot < kKelpaLfoCount) s.modAmount[target][slot] = v;
    else s.modDepth[target] = v;
    return true;
}

bool ApplyLfo(KelpaSettings& s, int index, double v)
{
    // Wave and rate alternate per LFO. For example, index 21 gives offset 3, so LFO index 1, and
    // the odd offset selects its rate.
    const int lfo = (index - kLfo1Wave) / 2;
    if ((index - kLfo1Wave) % 2 == 0) s.lfoWave[lfo] = TruncToInt(v);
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
    case kSize: sizeMs = TruncToInt(v); break;
    case kRatio: ratio = v; break;
    case kWindow: windowShape = TruncToInt(v); break;
    case kRepeats: repeats = TruncToInt(v); break;
    case kLevelJitter: levelJitter = v; break;
    case kSizeJitter: sizeJitter = v; break;
    case kRatioJitter: ratioJitter = v; break;
    case kJitterRate: jitterRate = v; break;
    case kDensity: density = TruncToInt(v); break;
    case kFrequency: ringFrequency = TruncToInt(v); break;
    case kRingAmount: ringAmount = v; break;
    case kFilter: filterMode = TruncToInt(v); break;
    case kCutoff: cutoff = v; break;
    case kResonance: resonance = v; break;
    case kTime: delayTimeMs = TruncToInt(v); break;
    case kFeedback: feedback = v; break;
    case kDelayMix: delayMix = v; break;
    case kGain: gainDb = v; break;
    case kDryWet: dryWet = v; break;
    default: return false;
    }
    return true;
}
