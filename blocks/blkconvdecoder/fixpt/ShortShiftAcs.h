// The shift-register add-compare-select step of ShiftAcs.h on 16-bit lanes,
// sixteen next states at a time, for steps whose candidates, ceiling and
// renormalised metrics all fit 16 signed bits (the caller checks each step).
// Same writes, same survivors, same summary as the 32-bit step; the metrics
// stay in 16-bit lanes between such steps. Needs 32 <= S <= 32768.
#pragma once

#include <cstdint>
#include <vector>

#include "fixpt/ShiftAcs.h"

namespace vitdecfixpt {

// Per branch column, the codeword (at most 65536 of them) and the byte pair
// selecting its 16-bit metric from a table of eight (codewords <= 8).
struct ShortBranchTable {
    ShortBranchTable(std::int32_t numStates, const std::uint32_t* outputs);
    std::vector<std::uint8_t> evenBytes[2], oddBytes[2];
    std::vector<std::uint16_t> even[2], odd[2];
};

struct ShortAcsIo {
    std::int32_t numStates;
    std::int32_t numCodewords;
    const std::int16_t* branch;  // numCodewords metrics of the step, padded to at least 16
    std::int16_t* metric;        // old metrics in, renormalised new metrics out
    std::int16_t* temp;          // scratch: new metrics
    std::uint32_t* rowState;     // ring row of this step
    std::uint32_t* rowInput;
    std::int16_t ceiling;
    bool everyCandidateBelowCeiling;
    bool inputRowWritten;
    bool candidateMaxNeeded;
};

using ShortAcsFcn = ShiftAcsSummary (*)(const ShortAcsIo& io, const ShortBranchTable& table);
// The 16-bit step when the processor runs it and `lanes` allows it (0: the
// widest lanes; 4 and 8 ask for the 32-bit ones), else null.
ShortAcsFcn chooseShortAcs(int lanes, std::int32_t numStates);

}  // namespace vitdecfixpt
