/*
 * Condenses an array's values into one ValueScan, so that a rule about a parameter can read flags
 * and extremes instead of walking the elements itself. scanValues picks the elements to visit and
 * passes each as a real and imaginary pair to addValue, which can only clear the "all" flags, set
 * the others and widen the extremes. The remaining helpers answer small questions about an array's
 * dimensions and about registered data types.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "internal.h"

namespace VELSimCommon::detail {
namespace {

void addValue(ValueScan& s, double re, double im) {
    if (std::isnan(re) || std::isnan(im)) s.hasNaN = true;
    const bool finite = std::isfinite(re) && std::isfinite(im);
    if (!finite) s.allFinite = false;
    const bool whole = finite && std::trunc(re) == re && std::trunc(im) == im;
    if (!whole) s.allInteger = false;
    if (im != 0.0) s.anyImaginary = true;
    if (!(im == 0.0 && (re == 0.0 || re == 1.0))) s.allBinary = false;
    // fmod keeps the sign of re, but -0.0 == 0.0 holds, so negative even numbers pass as well.
    if (!(whole && im == 0.0 && std::fmod(re, 2.0) == 0.0)) s.allEven = false;
    bool pow2 = whole && im == 0.0 && re >= 1.0;
    if (pow2) {
        int e = 0;
        // frexp gives a mantissa in [0.5, 1), which is exactly 0.5 for a power of two: 8 is 0.5 *
        // 2^4, while 6 is 0.75 * 2^3.
        pow2 = std::frexp(re, &e) == 0.5;
    }
    if (!pow2) s.allPowerOfTwo = false;
    // Keeps the sign of the value with the greatest magnitude. Comparisons with NaN are false, so
    // a NaN never becomes the largest.
    if (std::fabs(re) > std::fabs(s.largest)) s.largest = re;
    if (std::fabs(im) > std::fabs(s.largest)) s.largest = im;
    if (!std::isnan(re)) {
        if (re < s.minReal) s.minReal = re;
        if (re > s.maxReal) s.maxReal = re;
    }
}

// Reads stored sparse values, which are either logical bytes or doubles, as yxCreateSparse admits
// no other class.
double storedAsDouble(const yxArray_tag* a, const void* data, std::size_t k) {
    if (yxIsLogical(a)) return static_cast<const std::uint8_t*>(data)[k];
    return static_cast<const double*>(data)[k];
}

}  // namespace

ValueScan scanValues(const yxArray_tag* a) {
    ValueScan s;
    s.minReal = std::numeric_limits<double>::infinity();
    s.maxReal = -std::numeric_limits<double>::infinity();
    // A null or non-numeric array returns with minReal above maxReal, as does an empty one.
    if (!a) return s;
    s.numeric = yxIsNumeric(a) || yxIsLogical(a);
    if (!s.numeric) return s;
    const std::size_t n = yxGetNumberOfElements(a);
    if (yxIsSparse(a)) {
        const std::size_t nnz = yxGetNzmax(a);
        const void* re = yxGetData(a);
        const void* im = yxGetImagData(a);
        for (std::size_t k = 0; k < nnz; ++k)
            addValue(s, storedAsDouble(a, re, k), im ? storedAsDouble(a, im, k) : 0.0);
        // One zero stands for all the elements that are not stored: a 1000 by 1000 array with 5
        // entries needs 6 calls, not a million.
        if (nnz < n) addValue(s, 0.0, 0.0);
        return s;
    }
    const bool cplx = yxIsComplex(a);
    for (std::size_t i = 0; i < n; ++i)
        addValue(s, yxGetRealElementAsDouble(a, i), cplx ? yxGetImagElementAsDouble(a, i) : 0.0);
    return s;
}

std::size_t effectiveDims(const yxArray_tag* a) {
    std::size_t nd = yxGetNumberOfDimensions(a);
    const std::size_t* d = yxGetDimensions(a);
    while (nd > 2 && d[nd - 1] == 1) --nd;
    return nd;
}

bool typeInfo(int id, sysobj::host::DataTypeInfo& info) {
    info = sysobj::host::DataTypeInfo{};
    if (id < 0 || !sysobj::host::findDataType(id, info)) {
        info = sysobj::host::DataTypeInfo{};
        return false;
    }
    return true;
}

bool isFixpt(const sysobj::host::DataTypeInfo& info) { return info.isInteger || info.isFixpt; }

}  // namespace VELSimCommon::detail
