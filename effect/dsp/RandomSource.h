#pragma once

#include <cstdint>

// Pseudo-random integers for one plug-in instance: the memory voices' jitter, the LFOs' sample-and-hold tables
// and the snapshot randomizer all draw from the instance's one RandomSource, in the order of the audio thread
// (no lock of its own; used under the plug-in's lock). It stands wherever the engine needs "a non-negative
// random integer", as in r % 1000, r % 2000 and r % 100000.
//
// Next() is uniform over 0 … kMax, and kMax + 1 = 2·10^9 is a multiple of 1000, 2000 and 100000, so those
// remainders are exactly uniform. The generator (PCG-XSH-RR, 64-bit state) uses only integer arithmetic, so a
// seed gives the same sequence on every platform and compiler. Allocates nothing.
class RandomSource
{
public:
    static constexpr int kMax = 1999999999;   // largest value of Next()

    // Seeded from the clock (see SeedFromClock).
    RandomSource();
    // Seeded with `seed`: the same seed always gives the same sequence (tests pin it).
    explicit RandomSource(std::uint64_t seed);

    void Seed(std::uint64_t seed);
    // Reseeds from the current time (nanosecond clock) mixed with the present state and this object's address,
    // so two instances, or two reseeds within the same second, do not repeat each other's sequence.
    void SeedFromClock();
    // Next value, uniform over 0 … kMax.
    int Next();

private:
    std::uint32_t NextRaw();
    std::uint64_t state;
    std::uint64_t stream;   // odd increment of the underlying congruential step
};
