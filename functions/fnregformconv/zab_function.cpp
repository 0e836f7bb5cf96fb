// fnregformconv: converts the offset of a shift register's output between a
// shift and a mask; the form of the second argument decides the direction.
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "hostargs/element_text.h"
#include "hostargs/host_args.h"
#include "libzab/zab.h"
#include "shift_register.h"

namespace {
// Builds one ShiftRegister from the polynomial in the first argument and converts in the direction
// that the size of the second argument selects. A single element is a shift and becomes a row of
// L-1 mask values; more elements are a mask and become a scalar shift. Masks with a single 1 are
// converted by arithmetic alone, while the others need the register's stepping or its search.
constexpr std::size_t maxPolynomialLength = 32;
// Below this bound every whole number has its own double, so the cast to an integer is exact.
constexpr double shiftLimit = 9007199254740992.0;  // 2^53
constexpr const char* kNotReachable =
    "The mask is not produced by any shift of the shift register (a mask is L-1 values, each 0 or 1).";

[[noreturn]] void raise(const char* name, const char* text) {
    std::string id = std::string("comm:fnregformconv:") + name;
    zabErrMsgIdAndTxt(id.c_str(), text);
}

// Coefficients are 0 or 1, highest power first, so the first is 1: a
// leading 0 would describe a shorter register than the L - 1 cells asked for.
std::vector<int> readPolynomial(const yxArray_tag* p) {
    const std::size_t length = yxGetNumberOfElements(p);
    // At most 32 coefficients fit the register's 32-bit taps, and at least 2 leave it one cell.
    if (length < 2 || length > maxPolynomialLength)
        raise("InvalidPolynomialLength", "The polynomial must have from 2 to 32 coefficients.");
    const double* x = yxGetPr(p);
    std::vector<int> coefficients;
    for (std::size_t i = 0; i < length; ++i) {
        const bool leading = i == 0;
        // NaN differs from both 0 and 1, so it is refused here too.
        if (x[i] != 1.0 && (leading || x[i] != 0.0)) {
            const std::string text =
                "Polynomial coefficients must be 0 or 1, highest power first, the first 1: the " + fn::ordinal(i + 1) +
                " coefficient is " + fn::numberText(x[i]) + ".";
            raise("InvalidPolynomial", text.c_str());
        }
        coefficients.push_back(static_cast<int>(x[i]));
    }
    return coefficients;
}

yxArray_tag* shiftToMask(const fnregformconv::ShiftRegister& reg, double s) {
    // The range test is negated so that NaN, for which both comparisons are false, is refused
    // before the casts below.
    if (!(s >= 0.0 && s < shiftLimit) || std::trunc(s) != s)
        raise("InvalidShift", "The shift must be a whole number from 0 to 2^53 - 1.");
    const int cells = reg.cells();
    std::uint32_t mask;
    if (s <= cells - 1) {
        // The first L-1 shifts move a single 1 downwards: with 3 cells, shift 0 sets bit 2 and
        // shift 2 sets bit 0.
        mask = std::uint32_t{1} << (cells - 1 - static_cast<int>(s));
    } else {
        // Shift cells - 1 is the start state, so only the excess is stepped: with 3 cells, shift 5
        // takes 5 - 2 = 3 steps.
        mask = reg.maskOfSteps(static_cast<std::uint64_t>(s) - static_cast<std::uint64_t>(cells - 1));
    }
    yxArray_tag* out = fn::requireArray(yxCreateDoubleMatrix_700(1, cells, yxREAL), "comm:fnregformconv:OutOfMemory",
                                        "fnregformconv could not allocate its result.");
    double* y = yxGetPr(out);
    for (int i = 0; i < cells; ++i) y[i] = static_cast<double>((mask >> i) & 1u);
    return out;
}

yxArray_tag* maskToShift(const fnregformconv::ShiftRegister& reg, const yxArray_tag* m) {
    const int cells = reg.cells();
    // This also keeps i below 32 in the bit shifts of the loop.
    if (yxGetNumberOfElements(m) != static_cast<std::size_t>(cells))
        raise("InvalidMaskLength", "The mask must have exactly L-1 elements for a polynomial of L coefficients.");
    const double* x = yxGetPr(m);
    int ones = 0, lastOne = 0;
    std::uint32_t mask = 0;
    for (int i = 0; i < cells; ++i) {
        if (x[i] == 1.0) {
            ++ones;
            // Used only when ones ends at 1, where the last one is also the only one.
            lastOne = i;
            mask |= std::uint32_t{1} << i;
        } else if (x[i] != 0.0) {
            raise("MaskNotReachable", kNotReachable);  // no shift gives a value other than 0 or 1
        }
    }
    double shift;
    if (ones == 1) {
        // Inverts the single-bit case of shiftToMask: with 3 cells, a 1 at index 0 gives 3 - 1 - 0
        // = 2. It is handled here because searchShift covers only shifts from L-1 upwards.
        shift = cells - 1 - lastOne;
    } else {
        // An all-zero mask is searched as well: coefficients 1 0 0 lose the start state's 1 in one
        // step, which gives shift 2.
        const auto found = reg.searchShift(mask);
        if (!found) raise("MaskNotReachable", kNotReachable);
        // Exact, since the search ends at 2^31 - 2 at most.
        shift = static_cast<double>(*found);
    }
    yxArray_tag* out = fn::requireArray(yxCreateDoubleMatrix_700(1, 1, yxREAL), "comm:fnregformconv:OutOfMemory",
                                        "fnregformconv could not allocate its result.");
    *yxGetPr(out) = shift;
    return out;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void zabFunction(std::int32_t nlhs, yxArray_tag* plhs[],
                                                                   std::int32_t nrhs, const yxArray_tag* prhs[]) {
    if (nrhs != 2) raise("InvalidNumOfInpArgs", "fnregformconv requires two input arguments.");
    if (nlhs > 1) raise("InvalidNumOfOutArgs", "fnregformconv requires at most one output argument.");
    if (!fn::isNonemptyRealDoubleMatrix(prhs[0]) || !fn::isNonemptyRealDoubleMatrix(prhs[1]))
        raise("InvalidInputArgs", "Input arguments must be nonempty real matrices.");
    try {
        const fnregformconv::ShiftRegister reg(readPolynomial(prhs[0]));
        // The size alone decides, so with a polynomial of two coefficients, whose mask has one
        // value, the argument is still read as a shift.
        if (yxGetNumberOfElements(prhs[1]) <= 1)
            plhs[0] = shiftToMask(reg, *yxGetPr(prhs[1]));
        else
            plhs[0] = maskToShift(reg, prhs[1]);
    } catch (const std::bad_alloc&) {
        // The vectors and the tables of the mask search can throw; the exception is turned into a
        // host error here.
        zabErrMsgIdAndTxt("comm:fnregformconv:OutOfMemory", "fnregformconv could not allocate its result.");
    }
}
