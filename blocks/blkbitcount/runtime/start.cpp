// mdlStart: the record and the kernel for the container type and
// complexity of input 0.
#include <algorithm>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "kernels/error_rate_kernel.h"
#include "params/error_rate_params.h"
#include "runtime/user_data.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

constexpr int kInt8 = 2;
constexpr int kUint8 = 3;
constexpr int kInt16 = 4;
constexpr int kUint16 = 5;
constexpr int kInt32 = 6;
constexpr int kUint32 = 7;

}  // namespace

// The port's type id, or for fixed point the integer that holds its word:
// up to 8 bits (u)int8, up to 16 (u)int16, else (u)int32.
int getContainerTypeId(SysObjAdaptorSFun* block, int port) {
    if (!VELSimCommon::isInputPortFixpt(block, port)) return bsGetInputPortDataType(block, port);
    const int bits = VELSimCommon::dspGetInputPortWordLength(block, port);
    const bool isSigned = VELSimCommon::isInputPortSigned(block, port);
    if (bits <= 8) return isSigned ? kInt8 : kUint8;
    if (bits <= 16) return isSigned ? kInt16 : kUint16;
    return isSigned ? kInt32 : kUint32;
}

double firstRunTimeValue(SysObjAdaptorSFun* block, int index, double fallback) {
    const bsParamRec_tag* info = bsGetRunTimeParamInfo(block, index);
    if (info == nullptr || info->numElements < 1 || info->data == nullptr) return fallback;
    return static_cast<const double*>(info->data)[0];
}

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const bool complex = bsGetInputPortComplexSignal(block, 0) == 1;
    const ErrorRateKernel kernel = chooseErrorRateKernel(getContainerTypeId(block, 0), complex);
    if (kernel == nullptr) {
        raiseError<dspshared::system::invalidDataTp>(block);
        return;
    }
    // bnCalloc records memoryAllocationFailed itself when it gives null.
    auto* record = static_cast<ErrorRateUserData*>(VELSimCommon::bnCalloc(block, 1, sizeof(ErrorRateUserData)));
    bsSetUserData(block, record);
    if (record == nullptr) return;
    record->kernel = kernel;
    const int txWidth = bsGetInputPortWidth(block, 0);
    const int rxWidth = bsGetInputPortWidth(block, 1);
    record->isTxScalar = txWidth == 1;
    record->isRxScalar = rxWidth == 1;
    record->width = std::max(txWidth, rxWidth);
}
