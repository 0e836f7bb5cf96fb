// Generated code of the size input's checks, the twin of checkedSizeInput:
// the tests on the double value, each failing at its own line through the
// agreement check (library function 2), then the output size.
#pragma once

#include <codegen/codegen.h>

namespace seqgen {

struct SizeCheckLines {
    int check;        // the test of element 0; its failure call 6 lines on
    int secondCheck;  // the test of element 1 (two-element inputs)
    int valid;        // the branch that runs the frame; the sizes 3 and 5 lines on
};

// Emits: if (element 0 is NaN, <= -1, >= max + 1 or >= outputLength + 1)
// { check fails } [else if (element 1 does not truncate to 1) { check fails }]
// else { output size = [trunc(element 0), 1] ... and leaves that branch
// open: the caller emits the frame and closes it with endIf. max is the
// caller's "MaxOutSize"; outputLength, the output buffer's length, keeps a
// larger one from giving a size the buffer does not hold.
void beginCheckedOutputSize(SIGEMIT::CoreCtx& g, const SIGEMIT::CoreCtx::NumRef& size,
                            const SIGEMIT::CoreCtx::NumRef& maxOutSize, int outputLength, bool twoElements,
                            const char* path, const SizeCheckLines& lines);

}  // namespace seqgen
