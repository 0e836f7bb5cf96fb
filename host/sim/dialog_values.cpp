// Dialog values as blocks read them: numbers in class double.
#include "dialog_values.h"

#include <cstddef>

namespace sim::detail {

hostcall::ArrayPtr asDialogValue(hostcall::ArrayPtr value) {
    // This pointer only borrows from value, which must stay alive until the loop below has read
    // its last element.
    const yxArray_tag* a = value.get();
    if (a == nullptr || yxIsSparse(a) || yxIsDouble(a) || !(yxIsNumeric(a) || yxIsLogical(a))) return value;
    const bool complex = yxIsComplex(a);
    hostcall::ArrayPtr out = hostcall::madeArray(
        yxCreateNumericArray_730(yxGetNumberOfDimensions(a), yxGetDimensions(a), yxDOUBLE_CLASS, complex ? 1 : 0));
    double* re = yxGetPr(out.get());
    double* im = yxGetPi(out.get());
    for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i) {
        re[i] = yxGetRealElementAsDouble(a, i);
        // A real value gets an array without an imaginary part, so im may be written only where
        // complex is true; the flat index covers every dimension.
        if (complex) im[i] = yxGetImagElementAsDouble(a, i);
    }
    return out;
}

}  // namespace sim::detail
