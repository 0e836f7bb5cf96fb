// Whether p (its low m bits, with x^m implied) is primitive for GF(2^m):
// the powers of alpha = x reach every nonzero element exactly once, that is
// alpha^k returns to 1 first at k = 2^m - 1. False for m outside 2 .. 16.
#pragma once

#include <cstdint>

bool isPrimitivePolynomial(int32_t m, int32_t p);
