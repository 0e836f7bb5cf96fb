// fntobase8: decimal to octal-digit numbers, element by element.
#include <cmath>
#include <cstdint>
#include <string>

#include "hostargs/element_text.h"
#include "hostargs/host_args.h"
#include "libzab/zab.h"
#include "octal/octal_digits.h"

namespace {

// What keeps x from being a whole number from 0 to 2^31 - 1.
std::string whyNotConvertible(double x) {
    if (!std::isfinite(x)) return "not finite";
    if (x < 0.0) return "negative";
    if (std::trunc(x) != x) return "not a whole number";
    return "beyond the largest value, 2147483647 (2^31 - 1)";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void zabFunction(std::int32_t nlhs, yxArray_tag* plhs[],
                                                                   std::int32_t nrhs, const yxArray_tag* prhs[]) {
    if (nrhs != 1)
        zabErrMsgIdAndTxt("comm:private:fntobase8:InvalidNumOfInpArgs", "fntobase8 requires one input argument.");
    if (nlhs > 1)
        zabErrMsgIdAndTxt("comm:private:fntobase8:InvalidNumOfOutArgs",
                          "fntobase8 requires at most one output argument.");
    const yxArray_tag* in = prhs[0];
    if (!fn::isNonemptyRealDoubleMatrix(in))
        zabErrMsgIdAndTxt("comm:private:fntobase8:EmptyInpArg",
                          "fntobase8 requires the input argument to be a nonempty noncomplex decimal matrix.");

    const double* x = yxGetPr(in);
    const std::size_t count = yxGetNumberOfElements(in);
    // Whole numbers from 0 to 2^31 - 1 only; NaN, infinities and larger values
    // are refused before any integer conversion. The first element refused is
    // named with its value and what is wrong with it.
    for (std::size_t i = 0; i < count; ++i) {
        if (fn::octal::isWholeInt32(x[i])) continue;
        const std::string text = "fntobase8 requires a nonnegative decimal input argument: the " + fn::ordinal(i + 1) +
                                 " element is " + fn::numberText(x[i]) + ", " + whyNotConvertible(x[i]) + ".";
        zabErrMsgIdAndTxt("comm:private:fntobase8:NegDecimalInpArg", text.c_str());
    }

    yxArray_tag* out = fn::requireArray(yxCreateDoubleMatrix_730(yxGetM(in), yxGetN(in), yxREAL),
                                        "comm:private:fntobase8:OutOfMemory",
                                        "fntobase8 could not allocate its result.");
    plhs[0] = out;
    double* y = yxGetPr(out);
    for (std::size_t i = 0; i < count; ++i)
        y[i] = static_cast<double>(fn::octal::decimalToOctal(static_cast<std::int32_t>(x[i])));
}
