/*
 * Shared argument test and allocation check for host-callable functions.
 */
#include "hostargs/host_args.h"

#include "libzab/zab.h"

namespace fn {

bool isNonemptyRealDoubleMatrix(const yxArray_tag* a) {
    // The null test stands first, so the queries never see a null pointer.
    return a && yxIsNumeric(a) && !yxIsComplex(a) && !yxIsSparse(a) && yxIsDouble(a) && !yxIsStruct(a) &&
           !yxIsCell(a) && !yxIsEmpty(a);
}

yxArray_tag* requireArray(yxArray_tag* a, const char* id, const char* text) {
    if (!a) zabErrMsgIdAndTxt(id, text);
    return a;
}

}  // namespace fn
