// mdlStart: the output function for the input and output data types, kept in
// a zero-filled record, and the start-time refusals: a boolean output for
// integers, an integer type too narrow for the symbol values, and the
// prehistory and coefficient requirements the initialisation relies on
// (repeated here whatever the simulation mode).
#include <cmath>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "params/cpm_params.h"
#include "params/value_requirements.h"
#include "runtime/output_step.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;
namespace fragment = dspshared::systemmessagefragment;

constexpr int kBooleanPopup = 1;

// int8 and int16 hold the bipolar values up to M - 1 only from log2 M + 1
// bits (the port's element, popup numbering).
bool integerTypeHoldsSymbols(SysObjAdaptorSFun* block, int element) {
    if (element != 2 && element != 3) {
        return true;
    }
    const int m = readMaryNumber(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    int exponent = 0;
    std::frexp(static_cast<double>(m), &exponent);
    const int bits = exponent - 1;
    const int wordLength = element == 2 ? 8 : 16;
    if (wordLength < bits + 1) {
        raiseErrorWithValues<comm::system::outWrdLenTooSmallForRange>(
            block, paramValuesText(block, {kParamOutputDataType, kParamMaryNumber}),
            VELSimCommon::dspParamField(kParamOutputDataType, fragment::mapBlkOutputDatatype()), wordLength, bits + 1);
        return false;
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int popup = readTruncatedParam(block, kParamOutputDataType, fragment::mapBlkOutputDatatype());
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    // The output function writes the element the port holds, which the
    // model's data-type override may have changed from p17's.
    const int element = cpmDemodOutputPopupOfType(bsGetOutputPortDataType(block, 0));
    const int index = element == 0 ? -1 : cpmDemodOutputFcnIndex(bsGetInputPortDataType(block, 0), element);
    // On failure bnCalloc has recorded the memory error; the user data stays
    // null and mdlOutputs does nothing.
    bsSetUserData(block, VELSimCommon::bnCalloc(block, 1, sizeof(CpmDemodUserData)));
    auto* record = static_cast<CpmDemodUserData*>(bsGetUserData(block));
    if (record == nullptr) {
        return;
    }
    if (index >= 0 && index < static_cast<int>(cpmDemodOutputFcnTable.size())) {
        record->outputFcn = cpmDemodOutputFcnTable[static_cast<std::size_t>(index)];
    }
    const int outputType = readTruncatedParam(block, kParamOutputType, fragment::mapBlkOutputType());
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    if (outputType == kIntegerOutput) {
        if (popup == kBooleanPopup) {
            refuseOutputDataType(block, false);
            return;
        }
        if (!integerTypeHoldsSymbols(block, element)) {
            return;
        }
    }
    valueRequirementsMet(block);
}
