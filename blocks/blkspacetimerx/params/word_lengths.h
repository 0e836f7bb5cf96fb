// Word and fraction lengths of the combiner's fixed-point arithmetic.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

struct LengthPair {
    std::uint32_t wl = 32;
    std::int32_t fl = 16;
};

// The seven pairs, preset to (32, 16): partial product P, product output Q,
// accumulator A, energy partial product EP, energy product output EQ,
// energy accumulator EA, division output D.
struct CombinerFixptLengths {
    LengthPair P, Q, A, EP, EQ, EA, D;
};

// The partial product P and the complex product output Q of operands
// (wlA, flA) and (wlB, flB): fractions flA + flB; words n = wlA + wlB and
// n + 1 at full precision, or fitted to the target's integer sizes when
// checkHardware is set and the model asks for it. Raises
// comm:system:unknownDeviceType or comm:system:cmplxProdWordLenGT128.
void computeComplexProductLengths(SysObjAdaptorSFun* block, std::uint32_t wlA, std::int32_t flA, std::uint32_t wlB,
                                  std::int32_t flB, std::uint32_t& pWl, std::int32_t& pFl, std::uint32_t& qWl,
                                  std::int32_t& qFl, bool checkHardware);

// Every pair from the dialog's modes and the two inputs' formats; stops at
// the first error (callers test bsGetErrorStatus).
void computeCombinerFixptLengths(SysObjAdaptorSFun* block, CombinerFixptLengths& lengths);

// The division output's lengths when the dialog fixes them, or when both
// inputs are fixed point; false (wl, fl untouched) otherwise.
bool getDivisionOutputLengths(SysObjAdaptorSFun* block, std::int32_t& wl, std::int32_t& fl);
