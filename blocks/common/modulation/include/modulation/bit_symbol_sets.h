// The bit-to-symbol tables of the soft-decision demodulators. S0 (S1) has
// nBits rows of M/2 point indices; row nBits - 1 - j lists, in ascending
// order, the points whose label has bit j (counted from the least
// significant end) equal to 0 (1), so row 0 belongs to the most significant
// bit.
#pragma once

#include "callbackbridge/types.h"

// Fills S0 (bitValue 0) or S1 (bitValue 1) into table (nBits * (M/2) ints).
// counters holds nBits ints, all zero on entry. A row never takes more than
// M/2 entries: labels that are not a permutation of 0 .. M - 1 leave the
// surplus points out and the missing entries as the caller filled them.
void buildBitSymbolSet(int* counters, int* table, const int* labels, int M, int nBits, int bitValue);
