#pragma once

#include <random>
#include <vector>

// White noise in -1 … 1 from a fixed seed, so every run of a benchmark sees the same input.
inline std::vector<double> MakeNoise(int frames, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> samples(frames);
    for (double& sample : samples) sample = unit(random);
    return samples;
}
