// The symbol kernels of the M-DPSK demodulator and the table that start
// picks them and the output writers from.
#pragma once

#include <array>

#include "kernels/DPSKDemodRecord.h"

// Entries 0..35: the output writers at dpskDemodWriterEntry; 36 the double
// symbol kernel, 37 the single one.
inline constexpr int kDpskDemodKernelEntries = 38;
inline constexpr int kDpskDemodSymbolEntry = 36;
extern const std::array<DPSKDemodKernel, kDpskDemodKernelEntries> dpskDemodKernelTable;

// 18 * integer + 9 * binary + the slot of the output container type (Gray
// bits 0..8, binary bits 9..17, Gray index 18..26, binary index 27..35).
int dpskDemodWriterEntry(bool integerOutput, bool binaryMapping, int containerTypeId);

// Decides the element at inputPos against prevSymbol: the angle of
// conj(prev) * x (atan2 in double), moved into the window of the table
// phases, and the nearest table phase (ties keep the lower index). The
// element becomes the next reference. The single kernel works in single
// precision, widening the atan2 operands and rounding its result.
void decideDPSKSymbolDouble(const void*, const void*, DPSKDemodRecord* r);
void decideDPSKSymbolSingle(const void*, const void*, DPSKDemodRecord* r);
