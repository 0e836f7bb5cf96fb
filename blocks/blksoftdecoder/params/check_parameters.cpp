// mdlCheckParameters: the checks of the dialog parameters, stopping at the
// first failure. Besides the shape and value of each field it bounds k (30)
// and n (32) and the trellis size S x 2^k, checks the trellis tables against
// k, n and S (the kernels index the metrics by next state and the coded
// ratios by output bit), and under max* requires a table length within the
// table and a scale of at least 1.
#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/checker_runs.h"
#include "foundation/trellis_checks.h"
#include "messages/messages.h"
#include "params/app_params.h"
#include "velshared/velshared.h"

namespace {

using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

constexpr ProductPrefix kComm = ProductPrefix::comm;

bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
            const resource_core::BaseMsgID& field) {
    return passesChecker(checker, block, index, field);
}

bool passesUpTo(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field, int upper) {
    return passesPositiveIntegerUpTo(block, kComm, index, field, upper);
}

// max*: the table is real, its length (truncated) lies in 0 ... numel(table)
// and the scale (truncated) is at least 1.
bool maxStarSettingsFit(SysObjAdaptorSFun* block) {
    const fragment::mapBlkMaxStarTable tableField;
    if (!passes(initRealParamChecker(kComm), block, kParamMaxStarTable, tableField) ||
        !checkParamIsFull(block, kParamMaxStarTable, tableField)) {
        return false;
    }
    const VELSimCommon::dspParam table(block, kComm, kParamMaxStarTable, tableField);
    const std::int64_t entries = table.getNumberOfElements();
    const std::int32_t length = readParam(block, kParamMaxStarTableLength);
    if (length < 0 || length > entries) {
        VELSimCommon::dspError(block, velshared::system::paramCheckFailed(
                                          fragment::mapBlkMaxStarTableLength().text(),
                                          "an integer from 0 to " + std::to_string(entries) +
                                              ", the number of entries of the max* table"));
        return false;
    }
    if (readParam(block, kParamMaxStarScale) < 1) {
        VELSimCommon::dspError(block, velshared::system::paramCheckFailed(
                                          fragment::mapBlkMaxStarScaleFactor().text(), std::string("at least 1")));
        return false;
    }
    return true;
}

bool checkAll(SysObjAdaptorSFun* block) {
    const dspParamCheckerID positive = initPositiveIntegerScalarChecker(kComm);
    const dspParamCheckerID table = initNonNegativeIntegerDims5Checker(kComm);

    if (!passes(positive, block, kParamUncodedBits, fragment::mapBlkNumberOfUncodedBits()) ||
        !passesUpTo(block, kParamUncodedBits, fragment::mapBlkNumberOfUncodedBits(), kMaxAppUncodedBits) ||
        !passes(positive, block, kParamCodedBits, fragment::mapBlkNumberOfCodedBits()) ||
        !passesUpTo(block, kParamCodedBits, fragment::mapBlkNumberOfCodedBits(), kMaxAppCodedBits)) {
        return false;
    }
    const std::int64_t k = readParam(block, kParamUncodedBits);
    const std::int64_t n = readParam(block, kParamCodedBits);
    if (!passes(positive, block, kParamNumStates, fragment::mapBlkNumberOfTrellisStates()) ||
        !checkTrellisTableSize(block, k, readParam(block, kParamNumStates))) {
        return false;
    }
    const std::int64_t numStates = readParam(block, kParamNumStates);
    if (!checkParamIsFull(block, kParamTrellisOutputs, fragment::mapBlkTrellisOutputs()) ||
        !passes(table, block, kParamTrellisOutputs, fragment::mapBlkTrellisOutputs()) ||
        !checkParamIsFull(block, kParamTrellisNextStates, fragment::mapBlkTrellisNextStates()) ||
        !passes(table, block, kParamTrellisNextStates, fragment::mapBlkTrellisNextStates()) ||
        !checkTrellisTables(block, k, n, numStates, kParamTrellisOutputs, kParamTrellisNextStates)) {
        return false;
    }
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamAlgorithm, 1, 3)) {
        return false;
    }
    return readParam(block, kParamAlgorithm) != 2 || maxStarSettingsFit(block);
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkAll(block);
}
