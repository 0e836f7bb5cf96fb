// fnfrombase8: octal-digit numbers to their values, element by element.
#include <cstdint>

#include "hostargs/host_args.h"
#include "libzab/zab.h"
#include "octal/octal_digits.h"

// Checks the argument counts, then the array, then each element, and only then creates the result.
// Each check relies on the error call not returning.
extern "C" __attribute__((visibility("default"))) void zabFunction(std::int32_t nlhs, yxArray_tag* plhs[],
                                                                   std::int32_t nrhs, const yxArray_tag* prhs[]) {
    if (nrhs != 1)
        zabErrMsgIdAndTxt("comm:fnfrombase8:InvalidNosOfInpArgs", "fnfrombase8 requires one input argument.");
    // A call with nlhs = 0 passes as well, and plhs[0] is still set for it.
    if (nlhs > 1)
        zabErrMsgIdAndTxt("comm:fnfrombase8:InvalidNosOfOutArgs",
                          "fnfrombase8 requires at most one output argument.");
    const yxArray_tag* in = prhs[0];
    if (!fn::isNonemptyRealDoubleMatrix(in))
        zabErrMsgIdAndTxt("comm:fnfrombase8:EmptyInputMatrix",
                          "fnfrombase8 requires the input argument to be a nonempty octal matrix.");

    const double* x = yxGetPr(in);
    const std::size_t count = yxGetNumberOfElements(in);
    // This pass over the whole input comes before the allocation, so one bad element ends the call
    // without a partial result, and the conversion below meets only digits 0 to 7.
    for (std::size_t i = 0; i < count; ++i)
        if (!fn::octal::hasOnlyOctalDigits(x[i]))
            zabErrMsgIdAndTxt("comm:fnfrombase8:NonOctalInput",
                              "fnfrombase8 requires the input argument to be a valid octal matrix.");

    yxArray_tag* out = fn::requireArray(yxCreateDoubleMatrix_730(yxGetM(in), yxGetN(in), yxREAL),
                                        "comm:fnfrombase8:OutOfMemory", "fnfrombase8 could not allocate its result.");
    plhs[0] = out;
    double* y = yxGetPr(out);
    // An element 17 becomes 1 * 8 + 7 = 15.
    for (std::size_t i = 0; i < count; ++i)
        y[i] = static_cast<double>(fn::octal::octalValue(x[i]));
}
