/*
 * Holds the filter's setters, coefficient update and per-sample driver. The setters only store
 * values, so a new cutoff, resonance or rate takes effect at the next UpdateCoefficients. Process
 * then repeats the inherited Pass PassCount times on one input sample and returns the lowpass
 * output.
 */
#include "effect/dsp/StateVariableFilter.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/PortableMath.h"

#include <cmath>

StateVariableFilter::StateVariableFilter(double cutoffHz, double resonance, double sampleRateHz,
                                         double oversampling)
    : cutoff(cutoffHz), resonance(resonance), sampleRate(sampleRateHz), oversampling(oversampling), damping(2.0),
      frequencyCoefficient(0.0)
{
}

void StateVariableFilter::SetCutoff(double cutoffHz)
{
    cutoff = (cutoffHz < 10.0) ? 10.0 : cutoffHz;
}

void StateVariableFilter::SetResonance(double newResonance)
{
    resonance = (newResonance > 2.0) ? 2.0 : newResonance;
}

void StateVariableFilter::SetSampleRate(double sampleRateHz)
{
    sampleRate = sampleRateHz;
}

void StateVariableFilter::UpdateCoefficients()
{
    damping = 2.0 - resonance;
    if (!std::isfinite(damping)) damping = 2.0;
    // Example: cutoff 1000 Hz, oversampling 4 and 48000 Hz give 2·sin(π·1000/192000) ≈ 0.0327.
    frequencyCoefficient = 2.0 * PortableMath::Sin(kPi * cutoff / (oversampling * sampleRate));
    if (!std::isfinite(frequencyCoefficient)) frequencyCoefficient = 0.0;
}

double StateVariableFilter::Process(double x)
{
    const int passes = PassCount();
    // Each pass gets the same x, so oversampling repeats the integration steps without
    // interpolating the input.
    for (int pass = 0; pass < passes; ++pass) Pass(x, frequencyCoefficient, damping);
    return lowpass;
}

int StateVariableFilter::PassCount() const
{
    int passes = 0;
    while (passes < oversampling && passes < kMaxPasses) ++passes;
    return passes;
}

void StateVariableFilter::Clear()
{
    lowpass = highpass = bandpass = notch = 0.0;
    bandState = lowState = 0.0;
}
