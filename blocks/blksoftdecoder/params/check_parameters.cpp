// mdlCheckParameters: the checks of the dialog parameters, stopping at the
// first failure. Besides the shape and value of each field it bounds k (30)
// and n (32) and the trellis size S x 2^k, checks the trellis tables against
// k, n and S (the kernels index the metrics by next state and the coded
// ratios by output bit), requires a real termination, and under max*
// requires a table length within the table and a scale of at least 1.
#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/checker_runs.h"
#include "foundation/message_values.h"
#include "foundation/trellis_checks.h"
#include "foundation/trellis_param_checks.h"
#include "messages/messages.h"
#include "params/app_params.h"
#include "velshared/velshared.h"

namespace {

using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

constexpr ProductPrefix kComm = ProductPrefix::comm;

// max*: the table is real, its length (real, truncated) lies in 0 ...
// numel(table) and the scale (real, truncated) is at least 1.
bool maxStarSettingsFit(SysObjAdaptorSFun* block) {
    const std::string tableName = kNameMaxStarTable;
    if (!initRealParamChecker(kComm).check(block, kParamMaxStarTable, tableName, VELSimCommon::PARAM_ERROR_REPORT,
                                           0) ||
        !checkParamIsFull(block, kParamMaxStarTable, tableName)) {
        return false;
    }
    const VELSimCommon::dspParam table(block, kParamMaxStarTable, kNameMaxStarTable);
    const std::int64_t entries = table.getNumberOfElements();
    if (!passesRealCheck(block, kParamMaxStarTableLength, fragment::mapBlkMaxStarTableLength())) {
        return false;
    }
    const std::int32_t length = readParam(block, kParamMaxStarTableLength);
    if (length < 0 || length > entries) {
        VELSimCommon::dspError(block,
                               velshared::system::paramCheckFailed(
                                   VELSimCommon::dspParamField(kParamMaxStarTableLength,
                                                               fragment::mapBlkMaxStarTableLength()),
                                   "an integer from 0 to " + std::to_string(entries) +
                                       ", the number of entries of the max* table"),
                               paramValueText(block, kParamMaxStarTableLength));
        return false;
    }
    if (!passesRealCheck(block, kParamMaxStarScale, fragment::mapBlkMaxStarScaleFactor())) {
        return false;
    }
    if (readParam(block, kParamMaxStarScale) < 1) {
        VELSimCommon::dspError(block,
                               velshared::system::paramCheckFailed(
                                   VELSimCommon::dspParamField(kParamMaxStarScale, fragment::mapBlkMaxStarScaleFactor()),
                                   std::string("at least 1")),
                               paramValueText(block, kParamMaxStarScale));
        return false;
    }
    return true;
}

bool checkAll(SysObjAdaptorSFun* block) {
    const TrellisParamIndices trellis{kParamUncodedBits, kParamCodedBits, kParamNumStates, kParamTrellisOutputs,
                                      kParamTrellisNextStates};
    if (!checkTrellisParams(block, trellis, kMaxAppUncodedBits, kMaxAppCodedBits) ||
        !passesRealCheck(block, kParamTermination, VELSimCommon::dspParamField(kParamTermination, "Termination"))) {
        return false;
    }
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamAlgorithm, 1, 3, "Algorithm")) {
        return false;
    }
    return readParam(block, kParamAlgorithm) != 2 || maxStarSettingsFit(block);
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkAll(block);
}
