// Rate 1/2 branch metrics of many steps at once, sixteen steps to a block
// of 256-bit vectors, for code values held in single bytes that all lie in
// 0..top: then no write of the step quantises, and the statistics reduce to
// the extremes of the values and of the metrics.
#pragma once

#include <cstdint>

namespace vitdecfixpt {

constexpr std::int32_t kCleanRate2Steps = 16;

// Extremes over the steps done: of the code values, and of the steps'
// largest metrics.
struct CleanRunExtremes {
    std::int32_t valueMin = 0, valueMax = 0, largestMax = 0;
};

// Up to `count` steps (two bytes each at `values`), a block of sixteen at a
// time while every byte of the block, read unsigned, is at most top: metric
// c of a step (branch[4 t + c]) sums, over the two positions, the value, or
// top minus it where c has a 1 (the first position's is bit 1); smallest[t]
// and largest[t] its extremes. The steps done: a multiple of sixteen, fewer
// than `count` only at a block with a value above top or at the tail.
using CleanRate2Fcn = std::int32_t (*)(const std::uint8_t* values, std::int32_t count, std::int16_t top,
                                        std::int16_t* branch, std::int16_t* smallest, std::int16_t* largest,
                                        CleanRunExtremes& extremes);

// The kernel when the processor runs AVX2, else null.
CleanRate2Fcn chooseCleanRate2();

}  // namespace vitdecfixpt
