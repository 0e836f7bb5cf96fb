#include "workvectors/array_checks.h"

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "params/encoder_params.h"

namespace {

struct Array {
    const int32_t* data = nullptr;
    int64_t size = 0;
};

Array registered(SysObjAdaptorSFun* block, int rtp) {
    const bsParamRec_tag* info = sysobj::bsGetRunTimeParamInfo(block, rtp);
    if (info == nullptr) return {};
    return {static_cast<const int32_t*>(info->data), info->numElements};
}

// Compressed columns of a matrix with `rows` rows and `columns` columns.
bool compressedColumnsValid(SysObjAdaptorSFun* block, int firstRtp, int64_t columns, int64_t rows) {
    const Array indices = registered(block, firstRtp);
    const Array starts = registered(block, firstRtp + 1);
    const Array counts = registered(block, firstRtp + 2);
    if (starts.size != columns || counts.size != columns) return false;
    for (int64_t c = 0; c < columns; ++c) {
        const int64_t start = starts.data[c];
        const int64_t count = counts.data[c];
        if (start < 0 || count < 0 || start + count > indices.size) return false;
        for (int64_t j = start; j < start + count; ++j) {
            if (indices.data[j] < 0 || indices.data[j] >= rows) return false;
        }
    }
    return true;
}

bool rowOrderValid(SysObjAdaptorSFun* block, int64_t parity) {
    const Array order = registered(block, kRtpRowOrder);
    if (order.size < 1) return false;
    if (order.data[0] < 0) return true;
    if (order.size != parity) return false;
    for (int64_t i = 0; i < parity; ++i) {
        if (order.data[i] < 0 || order.data[i] >= parity) return false;
    }
    return true;
}

}  // namespace

bool encoderArraysValid(SysObjAdaptorSFun* block, int64_t K, int64_t parity) {
    const int32_t method = readIntDialogParam(block, kParamMethod);
    const bool valid = (method >= -1 && method <= 1) && compressedColumnsValid(block, kRtpARowIndices, K, parity) &&
                       compressedColumnsValid(block, kRtpBRowIndices, parity, parity) &&
                       (method != 0 || compressedColumnsValid(block, kRtpLRowIndices, parity, parity)) &&
                       rowOrderValid(block, parity);
    if (!valid) raiseError<comm::system::parityCheckInvalid>(block);
    return valid;
}
