/*
 * Runs both channels' filters over a buffer in place for one filter mode. RunFilterPair picks a
 * mode at runtime and dispatches to a template. Run copies each filter's outputs and states into
 * locals and steps them. If both filters need the same number of passes, RunTogether interleaves
 * them; otherwise RunAlone runs each channel on its own. The locals are written back at the end.
 */
#include "effect/dsp/StateVariableFilterPairRun.h"

#include "effect/dsp/KelpaSettings.h"
#include "effect/dsp/StateVariableFilter.h"

namespace {

// The mode's output of a filter after its passes.
template <int kMode>
double Output(const StateVariableFilterMotion& m)
{
    // kMode is a template constant, so each instantiation reduces to one member read inside the
    // inner loop.
    switch (kMode) {
    case KelpaFilterMode::kHpf: return m.highpass;
    case KelpaFilterMode::kBpf: return m.bandpass;
    case KelpaFilterMode::kNotch: return m.notch;
    default: return m.lowpass;
    }
}

// Both filters pass by pass, left then right within each pass.
template <int kMode>
void RunTogether(StateVariableFilterMotion& left, StateVariableFilterMotion& right, const StateVariableFilter& l,
                 const StateVariableFilter& r, int passes, double* xLeft, double* xRight, int frames)
{
    // The coefficients are read once for the whole run. Changes to them are seen only by the next
    // run.
    const double fl = l.frequencyCoefficient, dl = l.damping, fr = r.frequencyCoefficient, dr = r.damping;
    for (int n = 0; n < frames; ++n) {
        const double inLeft = xLeft[n], inRight = xRight[n];
        for (int pass = 0; pass < passes; ++pass) {
            // The two channels share no data, so this left-then-right order gives the same bits as
            // running each channel alone.
            left.Pass(inLeft, fl, dl);
            right.Pass(inRight, fr, dr);
        }
        xLeft[n] = Output<kMode>(left);
        xRight[n] = Output<kMode>(right);
    }
}

// One filter alone: for two filters built with different oversampling.
template <int kMode>
void RunAlone(StateVariableFilterMotion& m, const StateVariableFilter& f, int passes, double* x, int frames)
{
    for (int n = 0; n < frames; ++n) {
        for (int pass = 0; pass < passes; ++pass) m.Pass(x[n], f.frequencyCoefficient, f.damping);
        x[n] = Output<kMode>(m);
    }
}

template <int kMode>
void Run(StateVariableFilter& l, StateVariableFilter& r, double* xLeft, double* xRight, int frames)
{
    // These copies take only the StateVariableFilterMotion part, so settings and coefficients stay
    // in the filters and are read through l and r.
    StateVariableFilterMotion left = l, right = r;
    const int passesLeft = l.PassCount(), passesRight = r.PassCount();
    // Interleaving needs equal pass counts. Otherwise one channel would run passes the other does
    // not have.
    if (passesLeft == passesRight) {
        RunTogether<kMode>(left, right, l, r, passesLeft, xLeft, xRight, frames);
    } else {
        RunAlone<kMode>(left, l, passesLeft, xLeft, frames);
        RunAlone<kMode>(right, r, passesRight, xRight, frames);
    }
    // Writing back through the base reference replaces only outputs and states, leaving the
    // settings untouched.
    static_cast<StateVariableFilterMotion&>(l) = left;
    static_cast<StateVariableFilterMotion&>(r) = right;
}

}   // namespace

void RunFilterPair(StateVariableFilter& left, StateVariableFilter& right, int mode, double* xLeft, double* xRight,
                   int frames)
{
    switch (mode) {
    case KelpaFilterMode::kLpf: Run<KelpaFilterMode::kLpf>(left, right, xLeft, xRight, frames); break;
    case KelpaFilterMode::kHpf: Run<KelpaFilterMode::kHpf>(left, right, xLeft, xRight, frames); break;
    case KelpaFilterMode::kBpf: Run<KelpaFilterMode::kBpf>(left, right, xLeft, xRight, frames); break;
    case KelpaFilterMode::kNotch: Run<KelpaFilterMode::kNotch>(left, right, xLeft, xRight, frames); break;
    default: break;   // "None", and any other mode: the filters are not run and keep their state
    }
}
