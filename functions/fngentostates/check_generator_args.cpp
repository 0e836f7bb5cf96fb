#include "check_generator_args.h"

#include <cmath>
#include <string>

#include "hostargs/host_args.h"
#include "hostutil/buffer_limit.h"
#include "libzab/zab.h"
#include "messages.h"
#include "octal/octal_digits.h"

namespace fngentostates {

void raise(const Message& m) { zabErrMsgIdAndTxt(m.id, m.text); }

namespace {
// Widest generator matrix: 2^k input and 2^n output symbols must be countable
// in 32 bits, and output symbols keep an exact octal-digit form.
constexpr std::size_t maxInputsOrOutputs = 30;
constexpr int maxConstraintLength = 30;
// Each of the two tables, nextStates and outputs, holds 2^(sum of L_i)
// doubles, one per transition, in one buffer of the host: 2^28 of them fill it.
constexpr int kBytesPerEntry = 8;
constexpr int maxSumOfConstraintLengths = 28;
static_assert((std::int64_t{kBytesPerEntry} << maxSumOfConstraintLengths) == hostutil::kMaxBufferBytes);

bool isValidConstraintLength(double l) {
    return l >= 1.0 && l <= maxConstraintLength && std::trunc(l) == l;
}

void checkFeedbackBits(std::int32_t f, int l) {
    if (f < (std::int32_t{1} << (l - 1))) raise(invalidMSBForFeedbackElements);
    if (f >= (std::int32_t{1} << l)) raise(invalidFeedbackElements);
}

// The polynomials of one input together must tap both the current bit (bit
// L - 1) and the oldest bit (bit 0), and nothing beyond bit L - 1.
void checkCodeSpan(std::int32_t taps, int l) {
    if (taps % 2 == 0 || taps < (std::int32_t{1} << (l - 1))) raise(codeGeneratedLessThanConstraintLen);
    if (taps >= (std::int32_t{1} << l)) raise(codeGeneratedMoreThanConstraintLen);
}

// The rule, the sum and the bytes each table would take (as a power of two
// beyond 64 bits).
[[noreturn]] void raiseTrellisTooLarge(int sum) {
    const std::string entries = "2^" + std::to_string(sum);
    const std::string bytes = sum + 3 < 63 ? std::to_string(std::int64_t{kBytesPerEntry} << sum)
                                           : "2^" + std::to_string(sum + 3);
    const std::string text =
        "Constraint lengths (argument 1) must add up to at most " + std::to_string(maxSumOfConstraintLengths) +
        ", so that each table of the trellis, nextStates and outputs, of 2^(their sum) doubles fits one buffer of " +
        std::to_string(hostutil::kMaxBufferBytes) + " bytes; they add up to " + std::to_string(sum) + ": " +
        entries + " transitions, " + bytes + " bytes a table.";
    zabErrMsgIdAndTxt(trellisTooLargeId, text.c_str());
}
}  // namespace

void checkGeneratorArgs(std::int32_t nlhs, std::int32_t nrhs, const yxArray_tag* prhs[]) {
    using fn::octal::hasOnlyOctalDigits;
    using fn::octal::octalValue;

    if (nrhs != 2 && nrhs != 3) raise(invalidNumOfInpArgs);
    if (nlhs > 1) raise(invalidNumOfOutArgs);
    for (std::int32_t a = 0; a < nrhs; ++a)
        if (!fn::isNonemptyRealDoubleMatrix(prhs[a])) raise(invalidInputArgs);

    const yxArray_tag* lengths = prhs[0];
    const yxArray_tag* generator = prhs[1];
    const yxArray_tag* feedback = nrhs == 3 ? prhs[2] : nullptr;
    const std::size_t k = yxGetM(generator);
    const std::size_t n = yxGetN(generator);
    if (k > maxInputsOrOutputs || n > maxInputsOrOutputs) raise(generatorMatrixTooLarge);

    if (yxGetNumberOfElements(lengths) != k) raise(invalidSizeOfConstraintLength);
    const double* l = yxGetPr(lengths);
    for (std::size_t i = 0; i < k; ++i)
        if (!isValidConstraintLength(l[i])) raise(invalidConstraintLength);

    const double* g = yxGetPr(generator);
    for (std::size_t e = 0; e < k * n; ++e)
        if (!hasOnlyOctalDigits(g[e])) raise(nonOctalGenMatrix);

    const double* f = nullptr;
    if (feedback) {
        if (yxGetNumberOfElements(feedback) != k) raise(invalidSizeOfFeedbackVector);
        f = yxGetPr(feedback);
        for (std::size_t i = 0; i < k; ++i)
            if (!hasOnlyOctalDigits(f[i])) raise(nonOctalFeedbackNumber);
        for (std::size_t i = 0; i < k; ++i)
            checkFeedbackBits(octalValue(f[i]), static_cast<int>(l[i]));
    }

    int sumOfLengths = 0;
    for (std::size_t i = 0; i < k; ++i) {
        std::int32_t taps = 0;
        for (std::size_t j = 0; j < n; ++j) taps |= octalValue(g[i + j * k]);
        if (f) taps |= octalValue(f[i]);
        checkCodeSpan(taps, static_cast<int>(l[i]));
        sumOfLengths += static_cast<int>(l[i]);
    }
    if (sumOfLengths > maxSumOfConstraintLengths) raiseTrellisTooLarge(sumOfLengths);
}

}  // namespace fngentostates
