// mdlSetWorkWidths: the table must be a real integer-valued scalar or
// vector of at least two elements, registered as run-time parameter
// "Elements" (int32), and every entry a position from 1 to the table's
// length, so the step never reads or writes outside the ports.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/message_values.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/perm_params.h"
#include "velshared/checkers.h"
#include "velshared/params.h"

using namespace sysobj;
using namespace perm;

namespace {

// A real table of whole numbers of the given shape: the registration to
// int32 would round a fraction, and move an element to the wrong place.
bool tableShapeIs(SysObjAdaptorSFun* block, int dimsRule) {
    VELSimCommon::dspParamCheckerID checker(VELSimCommon::ProductPrefix::comm);
    checker.setValueClass(1);
    checker.setComplexityRule(1);
    checker.setDimsRule(dimsRule);
    checker.setValueRule(1);
    return checker.check(block, kParamElements, dspshared::systemmessagefragment::mapBlkElements(),
                         VELSimCommon::PARAM_ERROR_SILENT, 0);
}

std::string elementsName() {
    return VELSimCommon::dspParamField(kParamElements, dspshared::systemmessagefragment::mapBlkElements());
}

// Every registered entry lies in 1..N.
bool entriesArePositions(SysObjAdaptorSFun* block) {
    const bsParamRec_tag* elements = bsGetRunTimeParamInfo(block, kRtpElements);
    if (elements == nullptr || elements->data == nullptr) {
        return false;
    }
    const auto* entries = static_cast<const std::int32_t*>(elements->data);
    const int n = elements->numElements;
    for (int i = 0; i < n; ++i) {
        if (entries[i] < 1 || entries[i] > n) {
            raiseErrorWithValues<comm::system::elementsWrongTypeOrDim>(
                block,
                paramElementText(kParamElements, i, std::to_string(entries[i])) + ", " + std::to_string(n) +
                    " elements",
                elementsName());
            return false;
        }
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    if (!tableShapeIs(block, 1) && !tableShapeIs(block, 4)) {
        raiseParamError<comm::system::elementsWrongTypeOrDim>(block, kParamElements,
                                                              dspshared::systemmessagefragment::mapBlkElements());
        return;
    }
    if (errorPending(block)) {
        return;
    }
    if (!bsSetNumRunTimeParams(block, 1)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    bsRegDlgParamAsRunTimeParam(block, kParamElements, kRtpElements, "Elements", 6);
    if (errorPending(block) || !entriesArePositions(block)) {
        return;
    }
    bsSupportsMultipleExecInstances(block, true);
}
