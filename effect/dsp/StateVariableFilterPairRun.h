#pragma once

class StateVariableFilter;

// Both channels' filters over a run of samples, stepped together: at every sample the left filter's passes and
// the right filter's passes run side by side, so the processor overlaps their two long chains (square root,
// division, tanh) instead of waiting on one. Sample for sample each channel is StateVariableFilter::Process
// followed by the output of `mode` (KelpaFilterMode: Lpf, Hpf, Bpf, Notch; any other mode leaves x and the
// filters alone), with the same pass (StateVariableFilterMotion::Pass), so the same bits. The filters' outputs
// and states stay in locals for the run and are written back at its end. Audio thread, under the plug-in's
// lock; allocates nothing.
void RunFilterPair(StateVariableFilter& left, StateVariableFilter& right, int mode, double* xLeft, double* xRight,
                   int frames);
