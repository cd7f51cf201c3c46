#pragma once

// Sine, cosine, exponential and hyperbolic tangent built from additions, multiplications and divisions
// only, so that they give the same bits on every platform, compiler and CPU (the build keeps SSE2
// arithmetic and no fused multiply-add). The runtime's versions differ in the last bit between systems,
// and a preset must sound the same wherever it is loaded. Within three units in the last place of the exact result
// over the ranges the engine uses (phases within ±2π·10^5, exponents within ±709).
// Header for declarations; nothing here allocates or keeps state, so any thread may call them.
namespace PortableMath {

double Sin(double x);
double Cos(double x);
double Exp(double x);
double Tanh(double x);

}   // namespace PortableMath
