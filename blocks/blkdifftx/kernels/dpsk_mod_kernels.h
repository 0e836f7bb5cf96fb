// The kernels of the M-DPSK modulator and the table that start picks them
// from.
#pragma once

#include <array>

#include "kernels/DPSKModRecord.h"

// One table entry: an output kernel (entries 0 and 1) or a symbol kernel
// (entries 2 .. 37); the other member is null.
struct DPSKModKernelEntry {
    DPSKModSymbolKernel symbol;
    DPSKModOutputKernel output;
};

inline constexpr int kDpskModKernelEntries = 38;
extern const std::array<DPSKModKernelEntry, kDpskModKernelEntries> dpskModKernelTable;

// Symbol groups: Gray bits 0, binary bits 1, Gray integers 2, binary
// integers 3.
int dpskModSymbolGroup(bool bitInput, bool grayMapping);
// 2 + 9 * group + slot, the slot of the input type (boolean 0, int8 1,
// uint8 2, int16 3, uint16 4, int32 5, uint32 6, double 7, single 8).
int dpskModSymbolEntry(int group, int slot);
// The slot of a built-in input type id, or -1 for any other id.
int dpskModInputSlot(int inputTypeId);

// The natural index of a Gray word of k bits: XOR of its right shifts by
// 1, 2, 4, ... below k.
std::int32_t grayWordToIndex(std::int32_t g, int k);

// phase = fmod(modmap[symbolIndex] + prevPhase, 2 pi); the sample is
// (cos phase, sin phase); prevPhase = phase. The single kernel uses fmodf
// with 6.2831855f and rounds cos and sin of the widened phase.
void writePhaseDouble(const void*, const void*, DPSKModRecord* r);
void writePhaseSingle(const void*, const void*, DPSKModRecord* r);
