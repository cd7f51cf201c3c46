#pragma once

// Abstract delay line. The virtual operations keep this order (destructor, Clear, SetDelay, Process):
// it is the slot order of the class's table of operations.
class BramoDelay
{
public:
    virtual ~BramoDelay() {}
    // Zeroes the stored signal and restarts at the first slot.
    virtual void Clear() = 0;
    // Delay in samples (fractional allowed) and the gain of the output fed back into the line.
    virtual void SetDelay(double delaySamples, double feedback) = 0;
    // One sample: returns the delayed signal. `input` is taken by reference and left unchanged.
    virtual double Process(double& input) = 0;
};
