// The floating-point hard decision of the general QAM demodulator: the
// nearest constellation point of each symbol (strictly smaller squared
// distance wins, so a tie keeps the lower index) and the writers of its
// index, as one integer or as bits most significant first.
#pragma once

#include <array>
#include <cstddef>

#include "runtime/GQAMDemodUserData.h"

void nearestPointDouble(GQAMDemodUserData* r);
void nearestPointSingle(GQAMDemodUserData* r);
// nearestPointFcn then kernelFcn for every symbol of the frame.
void stepHardDecision(GQAMDemodUserData* r);

// Entries 0..8 integer writers, 9..17 bit writers, by output slot (boolean
// 0, int8 1, uint8 2, int16 3, uint16 4, int32 5, uint32 6, double 7, single
// 8); entries 18..25 are the log-likelihood-ratio wrappers, 18 + 4 (variance
// from the dialog) + 2 (approximate) + (single).
inline constexpr std::size_t kGqamKernelCount = 26;
inline constexpr std::size_t kGqamLlrEntry0 = 18;
extern const std::array<GQAMKernelFcn, kGqamKernelCount> gqamKernelTable;
// The writer entry of an output container type.
int gqamWriterEntry(bool bitOutput, int containerTypeId);
