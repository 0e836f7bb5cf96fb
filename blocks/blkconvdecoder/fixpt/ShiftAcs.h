// The add-compare-select step of the fixed-point decoder for a single-input
// shift-register trellis (next state (u << (m - 1)) | (s >> 1), S = 2^m >= 16)
// on 32-bit lanes, four next states at a time, when no sum can leave the
// metric format. The two branches into next state t = u * S/2 + j leave
// states 2j and 2j + 1, met in that order by the plain step, so a survivor
// is the first strictly smaller of (ceiling, c0, c1); ring entries of a
// state no candidate improves keep their contents. Besides the new metrics
// it gives what the statistics need: the extremes of every candidate, the
// smallest and largest new metric and the last state holding the smallest.
#pragma once

#include <cstdint>
#include <vector>

namespace vitdecfixpt {

// Whether S = 2^m >= 16 and next(s, u) = u * S/2 + s / 2 for every state and
// both inputs.
bool isShiftRegisterTrellis(std::int32_t numStates, std::int32_t numUncodedBits, const std::uint32_t* nextStates);

// Codeword of each branch, by input and next-state column: from state 2j
// (even) and 2j + 1 (odd).
struct ShiftBranchTable {
    ShiftBranchTable(std::int32_t numStates, const std::uint32_t* outputs);
    std::vector<std::uint32_t> even[2], odd[2];
};

struct ShiftAcsIo {
    std::int32_t numStates;
    std::int32_t numCodewords;
    const std::int32_t* branch;  // numCodewords metrics of the step, padded to at least 8
    std::int32_t* metric;        // old metrics in, renormalised new metrics out
    std::int32_t* temp;          // new metrics
    std::uint32_t* rowState;     // ring row of this step
    std::uint32_t* rowInput;
    std::int32_t ceiling;
    bool everyCandidateBelowCeiling;  // then every ring entry is written
    bool inputRowWritten;             // the row of inputs already holds 0 (S/2 times) then 1 (S/2 times)
    bool candidateMaxNeeded;          // else candidateMax is not computed
};

struct ShiftAcsSummary {
    std::int32_t candidateMin, candidateMax;  // over all 2S candidates (the maximum when asked)
    std::int32_t minimum, maximum;            // over the new metrics (the minimum includes the ceiling)
    std::int32_t best;                        // last state whose new metric is the minimum
};

// One step; the caller guarantees every candidate and every renormalised
// metric fits the metric format.
using ShiftAcsFcn = ShiftAcsSummary (*)(const ShiftAcsIo& io, const ShiftBranchTable& table);
// The widest lanes this processor runs (lanes 0), or at most `lanes` (4 or
// 8; tests compare the widths), chosen once.
ShiftAcsFcn chooseShiftAcs(int lanes = 0);

}  // namespace vitdecfixpt
