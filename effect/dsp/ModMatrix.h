#pragma once

#include "effect/dsp/KelpaSettings.h"

// The modulation matrix: eight targets (size, ratio, ring frequency, cutoff, the four LFO rates), each
// moved from its base setting by a mix of the four LFOs. Owned by KelpaEngine and evaluated at every
// control tick (50 times a second), under the plug-in's lock. No allocation.
//
// The running sums are never cleared, on purpose: s ← (depth / n) · (s + Σ amount_k · lfo_k), with n the
// number of positive amounts, is a smoothed copy of the LFO mix for depth / n < 1 and an integrator at
// depth / n = 1, held in range by the clamp. Neither a reset of the engine nor "Matrix Reset" touches them.
class ModMatrix
{
public:
    // Plain range of the parameter each target takes its limits from.
    struct Range { double lo, hi; };
    static const Range kRanges[KelpaTarget::kCount];

    // Base value of every target from the settings (size and ring frequency as reals).
    static void Bases(const KelpaSettings& settings, double bases[KelpaTarget::kCount]);

    // Evaluates the targets in order with the LFO outputs lfo[0 … 3] as their last ticks left them.
    void Evaluate(const KelpaSettings& settings, const double lfo[kKelpaLfoCount]);

    double Value(int target) const { return modValue[target]; }
    double Sum(int target) const { return modSum[target]; }

private:
    double EvaluateTarget(int target, double base, const double amounts[kKelpaLfoCount], double depth,
                          const double lfo[kKelpaLfoCount]);

    double modSum[KelpaTarget::kCount] = {};     // running sums, kept from tick to tick
    double modValue[KelpaTarget::kCount] = {};   // modulated values, in the targets' units
};
