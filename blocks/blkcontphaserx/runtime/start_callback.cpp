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

// int8 and int16 hold the bipolar values up to M - 1 only from log2 M + 1 bits.
bool integerTypeHoldsSymbols(SysObjAdaptorSFun* block, int popup) {
    if (popup != 2 && popup != 3) {
        return true;
    }
    const int m = readMaryNumber(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    int exponent = 0;
    std::frexp(static_cast<double>(m), &exponent);
    const int bits = exponent - 1;
    const int wordLength = popup == 2 ? 8 : 16;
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
    const int index = cpmDemodOutputFcnIndex(bsGetInputPortDataType(block, 0), popup);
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
        if (!integerTypeHoldsSymbols(block, popup)) {
            return;
        }
    }
    valueRequirementsMet(block);
}
