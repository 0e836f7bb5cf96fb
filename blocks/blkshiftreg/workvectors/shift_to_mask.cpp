/*
 * Asks the host function for the mask that belongs to a polynomial and a shift, and checks the
 * answer before narrowing it to bytes. The inputs are copied into host arrays, which are freed
 * right after the call whatever its status. The caller's buffer is written only once isValidMask
 * accepts the result, so a failure leaves it unchanged and shows in the block's error status.
 */
#include "workvectors/shift_to_mask.h"

#include <cstddef>

#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "libzab/zab.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"

namespace pnseq {

namespace {

bool isValidMask(const yxArray_tag* result, std::size_t registerLength) {
    // These tests come before yxGetPr because the loop reads the data as plain real doubles, one
    // per element.
    if (result == nullptr || !yxIsDouble(result) || yxIsComplex(result) || yxIsSparse(result)) return false;
    if (yxGetNumberOfElements(result) < registerLength) return false;
    const double* cells = yxGetPr(result);
    for (std::size_t k = 0; k < registerLength; ++k) {
        if (cells[k] != 0.0 && cells[k] != 1.0) return false;
    }
    return true;
}

}  // namespace

void callShiftToMask(SysObjAdaptorSFun* block, std::uint8_t* mask, const std::uint8_t* polynomial,
                     int polynomialLength, double shift) {
    yxArray_tag* args[2] = {yxCreateDoubleMatrix_700(polynomialLength, 1, 0), nullptr};
    if (args[0] == nullptr) {
        raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;
    }
    double* poly = yxGetPr(args[0]);
    for (int i = 0; i < polynomialLength; ++i) poly[i] = polynomial[i];
    args[1] = yxCreateDoubleScalar(shift);
    if (args[1] == nullptr) {
        yxDestroyArray(args[0]);
        raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;
    }
    yxArray_tag* result[1] = {nullptr};
    const int status = zabCallCORVAN(1, result, 2, args, "shift2mask");
    yxDestroyArray(args[0]);
    yxDestroyArray(args[1]);

    // A polynomial has one more coefficient than the register has cells: 1 0 1 1 has length 4 and
    // gives 3 mask cells.
    const std::size_t registerLength = static_cast<std::size_t>(polynomialLength - 1);
    if (status != 0 || !isValidMask(result[0], registerLength)) {
        if (result[0] != nullptr) yxDestroyArray(result[0]);
        raiseError<comm::system::shiftToMaskFailed>(block);
        return;
    }
    const double* cells = yxGetPr(result[0]);
    for (std::size_t k = 0; k < registerLength; ++k) mask[k] = static_cast<std::uint8_t>(cells[k]);
    yxDestroyArray(result[0]);
}

}  // namespace pnseq
