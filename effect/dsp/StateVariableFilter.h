#pragma once

#include "effect/dsp/DspMath.h"
#include "effect/dsp/PortableTanh.h"

#include <cmath>

// The outputs and states of one filter: what a pass moves. A run of samples copies them whole into locals
// and back (StateVariableFilterPairRun).
struct StateVariableFilterMotion
{
    double lowpass = 0.0, highpass = 0.0, bandpass = 0.0, notch = 0.0;   // outputs of the last pass
    double bandState = 0.0, lowState = 0.0;                              // the two integrator states

    // One oversampled pass on x: the filter's one step, inline for the runs' inner loops. Every output and
    // state is flushed (subnormal or non-finite becomes +0); the band state saturates through tanh (|·| ≤ 1).
    void Pass(double x, double frequencyCoefficient, double damping)
    {
        lowpass = FlushToZero(frequencyCoefficient * bandState + lowState);
        highpass = FlushToZero(x - lowpass - damping * bandState / std::sqrt(bandState * bandState + 1.0));
        bandpass = FlushToZero(frequencyCoefficient * highpass + bandState);
        notch = FlushToZero(highpass + lowpass);
        bandState = PortableTanh(bandpass);
        lowState = lowpass;
    }
};

// Oversampled state-variable filter with a saturating (tanh) band state; low-pass, high-pass, band-pass and
// notch from one run. One per channel, owned by the effect; touched by ProcessBlock (coefficients at the control
// tick, Process per sample) and ResetEngine, under the plug-in's lock. Allocates nothing. Its sine and tanh are
// the portable ones, so a filter gives the same samples on every system.
class StateVariableFilter : public StateVariableFilterMotion
{
public:
    // cutoff Hz, resonance 0 … 2, sample rate Hz, passes per input sample (the effect uses 4.0). Stored without
    // checks; the coefficients stay at damping 2 and frequency 0 until the first UpdateCoefficients.
    StateVariableFilter(double cutoffHz, double resonance, double sampleRateHz, double oversampling);

    void SetCutoff(double cutoffHz);        // below 10 Hz is stored as 10
    void SetResonance(double resonance);    // above 2 is stored as 2 (damping 0)
    void SetSampleRate(double sampleRateHz);   // the coefficients follow at the next UpdateCoefficients
    // damping = 2 − resonance; frequencyCoefficient = 2·sin(π·cutoff / (oversampling·sampleRate)). A non-finite
    // result (NaN settings, a zero rate) falls back to damping 2 or coefficient 0: the filter then goes silent
    // on lowpass instead of turning its state into NaN.
    void UpdateCoefficients();

    // Runs the passes on x (the same x every pass; at most kMaxPasses) and returns lowpass. With oversampling
    // <= 0 nothing runs and the previous lowpass is returned. Every output and state is flushed (subnormal or
    // non-finite becomes +0).
    double Process(double x);
    double Lowpass() const { return lowpass; }
    double Highpass() const { return highpass; }
    double Bandpass() const { return bandpass; }   // before the tanh of the band state
    double Notch() const { return notch; }
    // How many passes Process runs: ⌈oversampling⌉ within 0 … kMaxPasses (0 for NaN).
    int PassCount() const;

    // Outputs and states to 0; settings and coefficients keep their values.
    void Clear();

    static constexpr int kMaxPasses = 64;   // guards the audio thread against an absurd oversampling value

    double cutoff;                 // Hz, 10 or above once SetCutoff ran
    double resonance;              // 0 … 2
    double sampleRate;             // Hz
    double oversampling;           // passes per input sample
    double damping;                // 2 − resonance
    double frequencyCoefficient;   // 2·sin(π·cutoff / (oversampling·sampleRate))
    // The outputs and states are those of StateVariableFilterMotion.
};
