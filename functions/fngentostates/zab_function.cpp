// fngentostates: constraint lengths, generator polynomials and optional
// feedback polynomials to a trellis description.
#include <cstdint>
#include <new>

#include "build_trellis.h"
#include "check_generator_args.h"
#include "generator_code.h"
#include "messages.h"

// Checks the arguments, copies them into a GeneratorCode and builds the single result from it. The
// checks come first because the reader indexes prhs without testing it; without a third argument,
// a null pointer leaves the feedback empty and the encoder non-recursive.
extern "C" __attribute__((visibility("default"))) void zabFunction(std::int32_t nlhs, yxArray_tag* plhs[],
                                                                   std::int32_t nrhs, const yxArray_tag* prhs[]) {
    fngentostates::checkGeneratorArgs(nlhs, nrhs, prhs);
    try {
        const auto code = fngentostates::readGeneratorCode(prhs[0], prhs[1], nrhs == 3 ? prhs[2] : nullptr);
        plhs[0] = fngentostates::buildTrellis(code);
    } catch (const std::bad_alloc&) {
        fngentostates::raise(fngentostates::outOfMemory);
    }
}
