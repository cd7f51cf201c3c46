#pragma once

// Parameter indices of the effect, in host order. The matrix block 26 … 65 holds, per target,
// the amounts of LFO 1 … 4 and then the target's depth.
namespace KelpaParam {
enum Index : int
{
    kSize = 0, kRatio, kWindow, kRepeats, kFreeze, kLevelJitter, kSizeJitter, kRatioJitter, kJitterRate,
    kDensity, kFrequency, kRingAmount, kFilter, kCutoff, kResonance, kTime, kFeedback, kDelayMix,
    kLfo1Wave, kLfo1Rate, kLfo2Wave, kLfo2Rate, kLfo3Wave, kLfo3Rate, kLfo4Wave, kLfo4Rate,
    kFirstMatrixParameter = 26, kLastMatrixParameter = 65,
    kGain = 66, kDryWet, kStoreA, kStoreB, kMorph, kRandomA, kRandomB, kMatrixReset,
    kCount = 74
};
}   // namespace KelpaParam

// Modulation targets, in the order the matrix evaluates them.
namespace KelpaTarget {
enum Index : int { kSize = 0, kRatio, kRingmod, kCutoff, kRate1, kRate2, kRate3, kRate4, kCount };
}   // namespace KelpaTarget

// "Filter": which output of the state-variable filters the chain takes; any other value is as kNone.
namespace KelpaFilterMode {
enum Mode : int { kNone = 0, kLpf, kHpf, kBpf, kNotch };
}   // namespace KelpaFilterMode

const int kKelpaLfoCount = 4;

// The engine's copy of the parameters, written by the effect's ParameterChanged (Apply) under the
// plug-in's lock and read by KelpaEngine at the times its clocks give: gain and jitter rate at the
// block start, the mixes, ring amount, filter mode and feedback every sample, the rest at the
// control tick. Initial values are those of a fresh engine, before the parameters reach it.
struct KelpaSettings
{
    int sizeMs = 10;                 // ms
    double ratio = 1.0;              // replay speed factor
    int windowShape = 2;             // MemoryWindow::Shape: 0 None, 1 Tri, 2 Hann
    int repeats = 1000;              // piece lengths per capture cycle
    bool freeze = false;
    double levelJitter = 0.0;        // 0 … 1
    double sizeJitter = 0.05;        // 0 … 1
    double ratioJitter = 0.0;        // 0 … 1
    double jitterRate = 10.0;        // Hz
    int density = 0;                 // 0 "2 x 8", 1 "2 x 16", 2 "2 x 32"
    int ringFrequency = 440;         // Hz
    double ringAmount = 0.0;         // 0 … 1
    int filterMode = 0;              // KelpaFilterMode: 0 None, 1 Lpf, 2 Hpf, 3 Bpf, 4 Notch
    double cutoff = 11000.0;         // Hz
    double resonance = 0.0;          // 0 … 1.9
    int delayTimeMs = 120;           // ms
    double feedback = 0.5;           // 0 … 0.99
    double delayMix = 0.5;           // 0 … 1
    int lfoWave[kKelpaLfoCount] = {0, 0, 0, 0};            // 0 Sin … 5 SaH
    double lfoRate[kKelpaLfoCount] = {1.0, 1.0, 1.0, 1.0}; // Hz
    double modAmount[KelpaTarget::kCount][kKelpaLfoCount] = {};   // per target, per LFO, 0 … 1
    double modDepth[KelpaTarget::kCount] = {};                // per target, 0 … 1
    double gainDb = 1.0;             // dB
    double dryWet = 1.0;             // 0 dry … 1 wet

    // Copies the plain value v of parameter index into its setting: integer settings take v
    // truncated toward zero, Freeze is (v != 0). false for indices that are no engine setting
    // (the snapshot controls 68 … 73 and anything outside 0 … 73); nothing changes then.
    // A NaN leaves a numeric setting as it was: one NaN would otherwise poison the filter and
    // delay states for good. (Freeze counts NaN as on.)
    bool Apply(int index, double v);
};
