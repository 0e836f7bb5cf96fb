// The shift-register add-compare-select step of ShiftAcs.h on 16-bit lanes,
// sixteen next states at a time, for steps whose candidates, ceiling and
// renormalised metrics all fit 16 signed bits (the caller checks each step).
// Same writes, same survivors, same summary as the 32-bit step; the metrics
// stay in 16-bit lanes between such steps. Needs 32 <= S <= 32768.
#pragma once

#include <cstdint>
#include <vector>

#include "fixpt/ShiftAcs.h"
#include "fixpt/TracebackChain.h"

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

// A run of 16-bit steps with the metrics kept in registers and the survivors
// kept as decision bits: each step is the step above with every candidate
// below the ceiling, and the run stops before the first step that is not (a
// branch metric, sum or renormalised metric that may leave 16 bits or the
// format, or a candidate that may reach the ceiling). Whether a step
// qualifies is judged on a bound of the largest metric that grows by each
// step's branch metric spread; when the bound says no, the metrics are
// searched once before giving up. Each step traces back at once.
struct ShortRunIo {
    std::int32_t numStates;
    std::int32_t count;                // steps offered
    const std::int64_t* branch;        // step i's metrics at branch + i * stride (4 readable with at
                                       // most four codewords, else 8)
    std::int32_t stride;
    const std::int64_t* branchMin;     // per step
    const std::int64_t* branchMax;
    std::int16_t* metric;              // renormalised metrics in and out
    std::int64_t metricMin, metricMax; // of the metrics in, exact
    // The ring, read by the traceback where a column is not deferred. A
    // step's survivors go to the decision bits of its column (S / 32 words,
    // bit t: whether next state t came from the odd state of its pair), and
    // the column is marked deferred: the caller writes it into the ring
    // later (predecessor 2 (t mod S/2) + bit, input t >= S/2).
    const std::uint32_t* tbState;
    const std::uint32_t* tbInput;
    std::uint32_t* decisions;
    std::uint8_t* deferred;
    std::int32_t ringColumns;
    std::int32_t slot;                 // column of the first step
    std::int64_t lowestSum;            // least metric minimum + branch minimum allowed
    std::int64_t highestSum;           // largest metric maximum + branch maximum allowed
    std::int64_t ceiling;
    std::int64_t spreadLimit;          // largest ceiling - min(ceiling, lowest sum) allowed
    std::int64_t candidateSeenMax;     // candidates up to it need not be searched
    TracebackChain* chain;             // steps from traceFrom on trace back into symbols[i]
    std::int32_t traceFrom;
    std::uint32_t* symbols;
};

// What the steps' statistics need.
struct ShortRunSummary {
    std::int32_t done = 0;           // steps run
    std::int32_t best = 0;           // of the last step
    std::int64_t minimumMin = 0;     // smallest new metric of any step
    std::int64_t lastMinimum = 0;    // of the last step
    std::int64_t newMax = 0;         // largest new metric of any step
    std::int64_t readMax = 0;        // largest metric read by steps 1 .. done - 1 (INT16_MIN: none)
    std::int64_t lastSpread = 0;     // largest renormalised metric of the last step
    std::int64_t candidateMax = 0;   // largest candidate searched (INT16_MIN: none)
};

using ShortRunFcn = ShortRunSummary (*)(const ShortRunIo& io, const ShortBranchTable& table);
// The run for 32, 64, 128 or 256 states and at most eight codewords when the
// 16-bit step is available (see chooseShortAcs), else null.
ShortRunFcn chooseShortRun(int lanes, std::int32_t numStates, std::int32_t numCodewords);

}  // namespace vitdecfixpt
