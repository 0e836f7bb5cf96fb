/*
 * Checks the encoding method and the arrays in two stages. Before registration, encoderParamsReal
 * and encoderArraysWhole test the dialog values themselves. After it, encoderArraysValid reads the
 * int32 copies held as run-time parameters and tests them as compressed columns, each given by a
 * start and a count into a list of row indices. In this second stage a broken rule goes through
 * refuse, which raises the error and returns false, so that a check can end in one statement.
 */
#include "workvectors/array_checks.h"

#include <cmath>
#include <string>
#include <utility>

#include "callbackbridge/bs.h"
#include "foundation/checker_runs.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/comm_system.h"
#include "messages/velshared_system.h"
#include "velshared/velshared.h"
#include "params/encoder_params.h"

namespace {

// A view of a registered array: it does not own the data and frees nothing.
struct Array {
    const int32_t* data = nullptr;
    int64_t size = 0;
};

// An unregistered parameter comes back as an empty array, which the callers' size tests deal with
// before they touch the null data pointer.
Array registered(SysObjAdaptorSFun* block, int rtp) {
    const bsParamRec_tag* info = sysobj::bsGetRunTimeParamInfo(block, rtp);
    if (info == nullptr) return {};
    return {static_cast<const int32_t*>(info->data), info->numElements};
}

// The dialog parameter of run-time parameter `rtp`, as messages name it.
int paramOf(int rtp) { return kParamFirstArray + rtp; }


bool refuse(SysObjAdaptorSFun* block, int index, const std::string& rule, const std::string& values) {
    raiseErrorWithValues<comm::system::parityCheckInvalid>(block, values, encoderParamName(index), rule);
    return false;
}

// Compressed columns of a matrix with `rows` rows and `columns` columns;
// `what` names the column count ("Parameter 0 (K, information bits)").
bool compressedColumnsValid(SysObjAdaptorSFun* block, int firstRtp, int64_t columns, int64_t rows,
                            const std::string& what) {
    // The three arrays of a matrix sit at consecutive run-time indices in the order row indices,
    // starts, counts; firstRtp = 3 picks 3, 4 and 5 for B.
    const Array indices = registered(block, firstRtp);
    const Array starts = registered(block, firstRtp + 1);
    const Array counts = registered(block, firstRtp + 2);
    const int indicesParam = paramOf(firstRtp);
    const int startsParam = paramOf(firstRtp + 1);
    const int countsParam = paramOf(firstRtp + 2);
    // Lengths are tested first because the column loop below indexes starts and counts up to
    // columns - 1 without looking at their sizes again.
    for (const auto& [param, array] : {std::pair{startsParam, starts}, std::pair{countsParam, counts}}) {
        if (array.size != columns) {
            return refuse(block, param, "have one element per column, " + what,
                          paramCountText(param, array.size) + ", " + std::to_string(columns) + " columns");
        }
    }
    for (int64_t c = 0; c < columns; ++c) {
        const int64_t start = starts.data[c];
        const int64_t count = counts.data[c];
        // The sum is 64-bit, since two int32 values could overflow. With 5 row indices, start 3
        // and count 2 end at 5 and pass, while count 3 ends at 6 and is refused. A column with
        // count 0 may start at 5, as it reads no index.
        if (start < 0 || count < 0 || start + count > indices.size) {
            return refuse(block, startsParam,
                          "with " + encoderParamName(countsParam) +
                              " give columns of whole numbers of rows that lie within " +
                              encoderParamName(indicesParam),
                          paramElementText(startsParam, c, std::to_string(start)) + ", " +
                              paramElementText(countsParam, c, std::to_string(count)) + ", " +
                              paramCountText(indicesParam, indices.size));
        }
        // Visits just the indices that this column covers; the range test above keeps every read
        // inside the array. With N - K = 3, rows 0 to 2 pass.
        for (int64_t j = start; j < start + count; ++j) {
            if (indices.data[j] < 0 || indices.data[j] >= rows) {
                return refuse(block, indicesParam,
                              "list rows from 0 to N - K - 1 = " + std::to_string(rows - 1) + ", N - K being " +
                                  encoderParamName(kParamParityBits),
                              paramElementText(indicesParam, j, std::to_string(indices.data[j])));
            }
        }
    }
    return true;
}

bool rowOrderValid(SysObjAdaptorSFun* block, int64_t parity) {
    const int orderParam = paramOf(kRtpRowOrder);
    const Array order = registered(block, kRtpRowOrder);
    const std::string rule = "have a first element below 0 (no reordering) or list N - K = " + std::to_string(parity) +
                             " rows from 0 to " + std::to_string(parity - 1);
    // Emptiness has to be ruled out before the next line reads element 0.
    if (order.size < 1) return refuse(block, orderParam, rule, paramCountText(orderParam, order.size));
    // A negative first element is how reorderRows recognises that reordering is off, so the length
    // and the other elements no longer matter: a single -1 is enough.
    if (order.data[0] < 0) return true;
    if (order.size != parity) return refuse(block, orderParam, rule, paramCountText(orderParam, order.size));
    for (int64_t i = 0; i < parity; ++i) {
        if (order.data[i] < 0 || order.data[i] >= parity) {
            return refuse(block, orderParam, rule, paramElementText(orderParam, i, std::to_string(order.data[i])));
        }
    }
    return true;
}

// One number, not NaN, that truncates to -1, 0 or 1.
bool methodValid(SysObjAdaptorSFun* block) {
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, kParamMethod);
    // NaN has to be caught on the dialog value, because the integer read turns it into 0, which is
    // a valid method.
    if (value == nullptr || yxGetNumberOfElements(value) != 1 || std::isnan(yxGetScalar(value))) return false;
    const int32_t method = readIntDialogParam(block, kParamMethod);
    // Judged on the int32 value: 1.7 truncates to 1 and passes, while 300 is refused here,
    // although narrowed to int8_t it would be 44.
    return method >= -1 && method <= 1;
}

}  // namespace

bool encoderParamsReal(SysObjAdaptorSFun* block) {
    // Starts at the method, since K and N - K go through the positive-integer checker in
    // mdlCheckParameters.
    for (int index = kParamMethod; index < kNumEncoderParams; ++index) {
        if (!passesRealCheck(block, index, encoderParamName(index))) return false;
    }
    return true;
}

bool encoderArraysWhole(SysObjAdaptorSFun* block) {
    VELSimCommon::dspParamCheckerID whole(VELSimCommon::ProductPrefix::comm);
    whole.setValueRule(1);
    for (int index = kParamFirstArray; index < kNumEncoderParams; ++index) {
        const std::string rule = whole.firstFailingRule(sysobj::bsGetSFcnParam(block, index));
        if (rule.empty()) continue;
        VELSimCommon::dspError(block, velshared::system::paramCheckFailed(encoderParamName(index), rule),
                               paramValueText(block, index));
        return false;
    }
    return true;
}

bool encoderArraysValid(SysObjAdaptorSFun* block, int64_t K, int64_t parity) {
    if (!methodValid(block)) {
        return refuse(block, kParamMethod, "be -1, 0 or 1", paramValueText(block, kParamMethod));
    }
    const int32_t method = readIntDialogParam(block, kParamMethod);
    const std::string k = encoderParamName(kParamInfoBits);
    const std::string nk = encoderParamName(kParamParityBits);
    // A has a column for each information bit, while B and L are square with N - K columns. The
    // chain stops at the first failure, so later checks add no second error. L is examined only
    // under method 0.
    return compressedColumnsValid(block, kRtpARowIndices, K, parity, k) &&
           compressedColumnsValid(block, kRtpBRowIndices, parity, parity, nk) &&
           (method != 0 || compressedColumnsValid(block, kRtpLRowIndices, parity, parity, nk)) &&
           rowOrderValid(block, parity);
}
