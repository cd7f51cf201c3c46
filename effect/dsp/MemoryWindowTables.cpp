#include "effect/dsp/MemoryWindowTables.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/PortableMath.h"

const MemoryWindowTables& MemoryWindowTables::Shared()
{
    static const MemoryWindowTables tables;   // built on first use; the runtime guards concurrent first calls
    return tables;
}

MemoryWindowTables::MemoryWindowTables() : tri(new double[kLength]), hann(new double[kLength])
{
    const float half = static_cast<float>(kHalf);
    for (int i = 0; i < kLength; ++i) {
        const double rising = static_cast<float>(i) / half;   // single-precision quotient, kept as a double
        tri[i] = (i < kHalf) ? rising : 2.0 - rising;
        hann[i] = (1.0 - PortableMath::Cos(2.0 * kPi * i / kLength)) * 0.5;
    }
}

MemoryWindowTables::~MemoryWindowTables()
{
    delete[] tri;
    delete[] hann;
}
