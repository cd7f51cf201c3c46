#include "effect/dsp/StateVariableFilter.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/PortableMath.h"

#include <cmath>

StateVariableFilter::StateVariableFilter(double cutoffHz, double resonance, double sampleRateHz,
                                         double oversampling)
    : cutoff(cutoffHz), resonance(resonance), sampleRate(sampleRateHz), oversampling(oversampling), damping(2.0),
      frequencyCoefficient(0.0), lowpass(0.0), highpass(0.0), bandpass(0.0), notch(0.0), bandState(0.0),
      lowState(0.0)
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
    frequencyCoefficient = 2.0 * PortableMath::Sin(kPi * cutoff / (oversampling * sampleRate));
    if (!std::isfinite(frequencyCoefficient)) frequencyCoefficient = 0.0;
}

double StateVariableFilter::Process(double x)
{
    for (int pass = 0; pass < oversampling && pass < kMaxPasses; ++pass) {
        lowpass = FlushToZero(frequencyCoefficient * bandState + lowState);
        highpass = FlushToZero(x - lowpass - damping * bandState / std::sqrt(bandState * bandState + 1.0));
        bandpass = FlushToZero(frequencyCoefficient * highpass + bandState);
        notch = FlushToZero(highpass + lowpass);
        bandState = PortableMath::Tanh(bandpass);   // saturating band state; |bandState| ≤ 1
        lowState = lowpass;
    }
    return lowpass;
}

void StateVariableFilter::Clear()
{
    lowpass = highpass = bandpass = notch = 0.0;
    bandState = lowState = 0.0;
}
