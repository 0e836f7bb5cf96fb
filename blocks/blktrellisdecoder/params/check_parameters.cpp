// mdlCheckParameters: the checks of the eleven dialog parameters in index
// order, stopping at the first failure. Besides the shape and value of each
// field it bounds k, n, S and D so that every size the decoder derives fits 32
// bits and its memory stays bounded, checks the trellis tables against k, n and
// S, and requires a constellation of at least 2^n points: the decoder indexes
// the constellation and its branch metrics by the table outputs.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/raise_error.h"
#include "foundation/trellis_checks.h"
#include "foundation/trellis_param_checks.h"
#include "messages/messages.h"
#include "params/tcm_params.h"
#include "velshared/velshared.h"

namespace {

using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

constexpr ProductPrefix kComm = ProductPrefix::comm;

bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
            const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

// Real and imaginary parts of equal length, at least 2^n points.
bool constellationFits(SysObjAdaptorSFun* block, std::int64_t n) {
    const VELSimCommon::dspParam re(block, kComm, kParamRealPoints, fragment::mapBlkSignalConstellationReal());
    const VELSimCommon::dspParam im(block, kComm, kParamImagPoints, fragment::mapBlkSignalConstellationImag());
    const std::int64_t points = re.getNumberOfElements();
    if (points != im.getNumberOfElements() || points < (std::int64_t{1} << n)) {
        raiseErrorWithValues<comm::system::sigConstWrongSize>(
            block, std::to_string(points) + " real and " + std::to_string(im.getNumberOfElements()) +
                       " imaginary parts, 2^n = " + std::to_string(std::int64_t{1} << n),
            VELSimCommon::dspParamField(kParamImagPoints, fragment::mapBlkSignalConstellationImag()),
            "at least 2^(" + VELSimCommon::dspParamField(kParamCodedBits, fragment::mapBlkNumberOfCodedBits()) +
                ") = " + std::to_string(std::int64_t{1} << n) + " points");
        return false;
    }
    return true;
}

bool checkAll(SysObjAdaptorSFun* block) {
    const dspParamCheckerID positive = initPositiveIntegerScalarChecker(kComm);
    const dspParamCheckerID vector = initRealVectorChecker(kComm);
    using namespace VELSimCommon;

    const TrellisParamIndices trellis{kParamUncodedBits, kParamCodedBits, kParamNumStates, kParamTrellisOutputs,
                                      kParamTrellisNextStates};
    if (!checkTrellisParams(block, trellis, kMaxUncodedBits, kMaxCodedBits)) {
        return false;
    }
    const std::int64_t n = readParam(block, kParamCodedBits);
    const std::int64_t numStates = readParam(block, kParamNumStates);
    if (!passes(vector, block, kParamRealPoints, fragment::mapBlkSignalConstellationReal()) ||
        !passes(vector, block, kParamImagPoints, fragment::mapBlkSignalConstellationImag()) ||
        !constellationFits(block, n)) {
        return false;
    }
    if (!passes(positive, block, kParamTracebackDepth, fragment::mapBlkTracebackDepth()) ||
        !checkTracebackRingSize(block, readParam(block, kParamTracebackDepth), numStates, kParamTracebackDepth,
                                kParamNumStates)) {
        return false;
    }
    return dspIsPopupParamValid(block, kParamOperationMode, 1, 3, "Operation mode") &&
           dspIsCheckboxParamValid(block, kParamResetPort, "Reset input") &&
           dspIsPopupParamValid(block, kParamOutputType, 1, 2, fragment::mapBlkOutputDataType());
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkAll(block);
}
