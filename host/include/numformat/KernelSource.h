// The text of QuantizeKernel.h, for generated code: the emitter writes it
// into each translation unit that quantises, so generated code rounds and
// overflows by the very definition the simulation uses.
#pragma once

namespace numformat {

// Plain C (valid C11 with the __int128 extension); defines nfRoundUp,
// nfQuantizeI128 and their helpers as static inline functions.
const char* quantizeKernelSource();

// The C type of the container of a stored integer of the format (int8_t ..
// int64_t, __int128, and the unsigned counterparts); null for an invalid
// word length.
const char* containerCType(int wordLength, bool isSigned);

}  // namespace numformat
