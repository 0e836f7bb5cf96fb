// Bits per symbol and the rounding rule of the modulation blocks.
#pragma once

// k with M - 1 = f * 2^k, 0.5 <= f < 1 (ceil(log2 M) for M >= 2); 1 for M <= 1.
int bitsPerSymbol(unsigned M);
// One less than the bit count of M (e with M = f * 2^e, 0.5 <= f < 1): log2 M
// for a power of two, the differential blocks' bits per symbol.
int symbolBitsOf(int M);
// bitsPerSymbol(M), or 1 whenever one is set.
int bitsPerSymbolOrOne(unsigned M, bool one);

// Halves away from zero: ceil(x - 0.5) below zero, floor(x + 0.5) otherwise.
double roundHalfAwayFromZero(double x);
// The same with x +- 0.5 computed in single precision.
float roundHalfAwayFromZeroSingle(float x);
