// fnisbase8: 1 when every element of the argument is an octal-digit number.
#include <cstdint>

#include "hostargs/host_args.h"
#include "libzab/zab.h"
#include "octal/octal_digits.h"

namespace {
// Answers 1 or 0 for a single argument, stopping at the first element that fails the digit test.
// An argument that fails the matrix test gives 0, not an error; only wrong argument counts or a
// failed allocation end the call with one. The matrix test must precede the loop, which reads the
// data as doubles.
bool allOctal(const yxArray_tag* a) {
    if (!fn::isNonemptyRealDoubleMatrix(a)) return false;
    const double* x = yxGetPr(a);
    const std::size_t count = yxGetNumberOfElements(a);
    for (std::size_t i = 0; i < count; ++i)
        if (!fn::octal::hasOnlyOctalDigits(x[i])) return false;
    return true;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void zabFunction(std::int32_t nlhs, yxArray_tag* plhs[],
                                                                   std::int32_t nrhs, const yxArray_tag* prhs[]) {
    if (nrhs != 1)
        zabErrMsgIdAndTxt("comm:private:fnisbase8:InvalidNumOfInpArgs", "fnisbase8 requires one input argument.");
    if (nlhs > 1)
        zabErrMsgIdAndTxt("comm:private:fnisbase8:InvalidNumOfOutArgs",
                          "fnisbase8 requires at most one output argument.");
    // The result is created even when nlhs is 0.
    plhs[0] = fn::requireArray(yxCreateDoubleScalar(allOctal(prhs[0]) ? 1.0 : 0.0),
                               "comm:private:fnisbase8:OutOfMemory", "fnisbase8 could not allocate its result.");
}
