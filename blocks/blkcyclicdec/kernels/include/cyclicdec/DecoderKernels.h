// The decoder's frame kernels: decodeFrame over (input element, erasure
// element), one per entry of berlekampKernelTable.
//
// A kernel checks every received symbol (and erasure flag) of the frame
// before it writes anything: a symbol that is not an integer, not 0/1 (BCH)
// or outside 0 .. 2^m - 1 (RS), a flag other than 0/1, or a codeword with
// more than 2t erased and punctured symbols throws one of the records below
// and leaves work vectors and outputs as they were. It then copies the frame
// into "input" (and "erasures"), runs COMM_DoBerlekamp on its
// inputWidth / (N - P) codewords and writes the messages and counts in the
// element type of input port 0 (the same width for both outputs).
#pragma once

#include <array>
#include <cstdint>

#include "cyclicdec/BerlekampDecoderState.h"

struct doOutputNonIntegerInputError {};
struct doOutputBCHInputOutOfRangeError {};
struct doOutputRSInputOutOfRangeError {};
struct doOutputErasuresOutOfRangeError {};
struct doOutputTooManyErasuresError {};

// Entries 0 .. 8: double erasure flags or none; 9 .. 17: boolean flags. In
// each half the input types double, single, boolean, int8, uint8, int16,
// uint16, int32, uint32; boolean and uint8 share one kernel.
extern const std::array<BerlekampKernelFn, 18> berlekampKernelTable;

// The table position for host data-type ids (0 double ... 7 uint32,
// 8 boolean); -1 for an input type the table does not hold.
int32_t berlekampKernelIndex(int32_t inputTypeId, bool hasErasureInput, int32_t erasureTypeId);
