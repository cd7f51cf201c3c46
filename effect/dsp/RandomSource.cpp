/*
 * Implements a 64-bit permuted congruential generator. Seed derives an odd stream increment and a
 * start state from the seed through Mix, and SeedFromClock feeds Seed from the clock, the state
 * and the address. NextRaw steps the state and permutes the old state into 32 bits, and Next
 * rejects large raw values before reducing them.
 */
#include "effect/dsp/RandomSource.h"

#include <chrono>

namespace {

// SplitMix64 finalizer: spreads a seed over all 64 bits so nearby seeds start far apart.
std::uint64_t Mix(std::uint64_t value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

const std::uint32_t kRange = static_cast<std::uint32_t>(RandomSource::kMax) + 1u;   // 2·10^9
const std::uint32_t kAcceptBelow = 2u * kRange;                                       // 4·10^9 ≤ 2^32

}   // namespace

RandomSource::RandomSource() : state(0), stream(1)
{
    SeedFromClock();
}

RandomSource::RandomSource(std::uint64_t seed) : state(0), stream(1)
{
    Seed(seed);
}

void RandomSource::Seed(std::uint64_t seed)
{
    // The shift and the set low bit make the increment odd, which a power-of-two congruential step
    // needs for its full period.
    stream = (Mix(seed ^ 0x5851F42D4C957F2Dull) << 1) | 1u;
    state = Mix(seed) + stream;
    NextRaw();
}

void RandomSource::SeedFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::uint64_t nanoseconds =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    const std::uint64_t address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
    Seed(Mix(nanoseconds) ^ Mix(state ^ address));
}

int RandomSource::Next()
{
    // Rejection keeps the result exactly uniform: 4·10^9 raw values map twice onto 0 … kMax.
    std::uint32_t raw = NextRaw();
    while (raw >= kAcceptBelow) raw = NextRaw();
    // About 6.9% of raw values are rejected (2^32 − 4·10^9 of 2^32). For example, raw
    // 2,500,000,000 returns 500,000,000.
    return static_cast<int>(raw % kRange);
}

std::uint32_t RandomSource::NextRaw()
{
    const std::uint64_t old = state;
    state = old * 6364136223846793005ull + stream;
    const std::uint32_t xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const std::uint32_t rotation = static_cast<std::uint32_t>(old >> 59);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}
