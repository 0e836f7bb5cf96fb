// The output mask of a dialog shift, computed by the host function
// "shift2mask".
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace pnseq {

// Fills mask[0 .. polynomialLength-2] from "shift2mask"(polynomial, shift).
// A failed call or a result that is not one real double 0 or 1 per register
// cell raises comm::system::shiftToMaskFailed; a host array that cannot be
// made raises dspshared::system::memoryAllocationFailed. Every host array
// is destroyed on every path.
void callShiftToMask(SysObjAdaptorSFun* block, std::uint8_t* mask, const std::uint8_t* polynomial,
                     int polynomialLength, double shift);

}  // namespace pnseq
