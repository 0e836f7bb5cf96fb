// The kernels of the OQPSK modulator and the tables that start picks them
// from.
#pragma once

#include <array>

#include "kernels/OQPSKModRecord.h"

// 9 * (1 for integer input, 0 for bit pairs) + the input's type slot
// (boolean 0, int8 1, uint8 2, int16 3, uint16 4, int32 5, uint32 6,
// double 7, single 8).
inline constexpr int kOqpskSymbolKernels = 18;
extern const std::array<OQPSKModSymbolKernel, kOqpskSymbolKernels> oqpskSymbolKernelTable;
// 0 writeSymbolPair and 1 writeHalfSymbol moving elementSize bytes per real
// part; 2, 3 writeSymbolPair in double and single; 4, 5 writeHalfSymbol in
// double and single.
inline constexpr int kOqpskOutputKernels = 6;
extern const std::array<OQPSKModOutputKernel, kOqpskOutputKernels> oqpskOutputKernelTable;

// The symbol-kernel index of an input type id (built-in ids only; an
// unsigned fixed-point input is read through its container), or -1.
int oqpskSymbolKernelIndex(bool integerInput, int containerTypeId);
// The output-kernel index: floating outputs take their typed kernels.
int oqpskOutputKernelIndex(bool floatOutput, bool singleOutput, bool multirate);
