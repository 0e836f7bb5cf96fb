// The encoder's frame kernels: encodeFrame over the element type of the
// input and output, one per entry of encoderKernelTable.
//
// A kernel checks every input sample first (BCH: 0 or 1; Reed-Solomon: an
// integer from 0 to 2^m - 1) and throws one of the records below before it
// writes anything. Then, for each of the inputWidth / K messages, it divides
// the message (after S leading zeros) by the generator polynomial in the
// shift register "B" and writes the codeword: the K message symbols, then the
// parity symbols whose puncture entry is not 0 (all of them when P is 0).
#pragma once

#include <array>
#include <cstdint>

#include "cyclicgen/BchRsEncoderState.h"

struct doOutputNonBinaryInputError {};
struct doOutputNonIntegerInputError {};
struct doOutputInputOutOfRangeError {};

// Indexed by the host data-type id: double 0, single 1, int8 2, uint8 3,
// int16 4, uint16 5, int32 6, uint32 7, boolean 8 (the uint8 kernel).
extern const std::array<BchRsEncoderKernelFn, 9> encoderKernelTable;

// The shift-register division of one padded message (paddedLength symbols)
// into parity (parityLength symbols), through the work vectors of the record.
void encodeMessage(BchRsEncoderState& s);
