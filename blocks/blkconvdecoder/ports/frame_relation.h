// How the coded-input frame and the decoded-output frame relate: n code bits
// per trellis symbol (or the kept bits of whole puncture periods) on the input
// side, k decoded bits per symbol on the output side. Sizes are computed in
// 64 bits; a result beyond the 32-bit range is reported, never narrowed.
#pragma once

#include <cstdint>

// Puncture pattern: period L (elements of the puncture vector) and kept
// positions P per period (its ones). Unset (L = 0) without puncturing.
struct PunctureCounts {
    std::int64_t period = 0;
    std::int64_t kept = 0;
};

enum class FrameFault {
    none,
    inNotMultipleOfN,        // comm::system::inDimNotConsistentTrellisInDecd
    inNotMultipleOfKept,     // comm::system::inWdthNotMultOnesPuncVec
    depuncturedNotMultipleOfN,  // comm::system::dimTrellisNotConsistent
    outNotMultipleOfK,       // comm::system::outDimNotConsistentTrellisOutDecd
    outNotWholePeriods,      // comm::system::outWdDivCodeRtWrong
    sizeTooLarge,            // a derived size beyond 32 bits, or a negative size
};

struct FrameSizes {
    FrameFault fault = FrameFault::none;
    std::int64_t symbols = 0;  // trellis symbols per frame
    std::int64_t rows = 0;     // rows of the other side
};

// Coded-input rows r to decoded-output rows. `punct` is null without
// puncturing; its kept count must be positive.
FrameSizes codedToDecoded(std::int64_t r, std::int64_t k, std::int64_t n, const PunctureCounts* punct);

// Decoded-output rows s to coded-input rows.
FrameSizes decodedToCoded(std::int64_t s, std::int64_t k, std::int64_t n, const PunctureCounts* punct);
