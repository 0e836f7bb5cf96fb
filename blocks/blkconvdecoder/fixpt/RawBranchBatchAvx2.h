// Rate 1/2 and 1/3 branch metrics of many steps at once, sixteen steps to a
// block of 256-bit vectors, for code values held in single bytes that all
// lie in 0..top: then no write of the step quantises, and the statistics
// reduce to the extremes of the values and of the metrics.
#pragma once

#include <cstdint>

namespace vitdecfixpt {

constexpr std::int32_t kCleanRunSteps = 16;

// Extremes over the steps done: of the code values, and of the steps'
// largest metrics.
struct CleanRunExtremes {
    std::int32_t valueMin = 0, valueMax = 0, largestMax = 0;
};

// Up to `count` steps of n positions (n bytes each at `values`), a block of
// sixteen at a time while every byte of the block, read unsigned, is at most
// top: metric c of a step (branch[2^n t + c]) sums, over the positions, the
// value, or top minus it where c has a 1 (the first position's is bit n - 1);
// smallest[t] and largest[t] its extremes. The steps done: a multiple of
// sixteen, fewer than `count` only at a block with a value above top or at
// the tail.
using CleanRunFcn = std::int32_t (*)(const std::uint8_t* values, std::int32_t count, std::int16_t top,
                                        std::int16_t* branch, std::int16_t* smallest, std::int16_t* largest,
                                        CleanRunExtremes& extremes);

// The kernel for n positions when there is one (n = 2, 3) and the
// processor runs AVX2, else null.
CleanRunFcn chooseCleanRun(std::int32_t n);

}  // namespace vitdecfixpt
