#include "effect/dsp/StateVariableFilter.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/PortableMath.h"

#include <cmath>

StateVariableFilter::StateVariableFilter(double cutoffHz, double resonance, double sampleRateHz,
                                         double oversampling)
    : cutoff(cutoffHz), resonance(resonance), sampleRate(sampleRateHz), oversampling(oversampling), damping(2.0),
      frequencyCoefficient(0.0), coefficientsCurrent(false)
{
}

void StateVariableFilter::SetCutoff(double cutoffHz)
{
    const double held = (cutoffHz < 10.0) ? 10.0 : cutoffHz;
    if (!(held == cutoff)) coefficientsCurrent = false;
    cutoff = held;
}

void StateVariableFilter::SetResonance(double newResonance)
{
    const double held = (newResonance > 2.0) ? 2.0 : newResonance;
    if (!(held == resonance)) coefficientsCurrent = false;
    resonance = held;
}

void StateVariableFilter::SetSampleRate(double sampleRateHz)
{
    if (!(sampleRateHz == sampleRate)) coefficientsCurrent = false;
    sampleRate = sampleRateHz;
}

void StateVariableFilter::UpdateCoefficients()
{
    if (coefficientsCurrent) return;
    coefficientsCurrent = true;
    damping = 2.0 - resonance;
    if (!std::isfinite(damping)) damping = 2.0;
    frequencyCoefficient = 2.0 * PortableMath::Sin(kPi * cutoff / (oversampling * sampleRate));
    if (!std::isfinite(frequencyCoefficient)) frequencyCoefficient = 0.0;
}

double StateVariableFilter::Process(double x)
{
    const int passes = PassCount();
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
