// The output data type a demodulator's dialog asks for, and the fewest bits
// of one output element.
#include "callbackbridge/bs.h"
#include "foundation/data_type_helpers.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/symbol_math.h"
#include "modulation/type_rules.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace VELSimCommon;

// Gives the type id that the model's override forces: 0 for true doubles, 1 for true singles. The
// result -1 means no id; it comes with an error for scaled doubles and without one when no listed
// override is active.
int getOverrideOutputDataTypeId(SysObjAdaptorSFun* block) {
    switch (getDTOverrideFlag(block)) {
        case DSP_DT_OVERRIDE_TRUE_DOUBLES:
            return 0;
        case DSP_DT_OVERRIDE_TRUE_SINGLES:
            return 1;
        case DSP_DT_OVERRIDE_SCALED_DOUBLES:
            dspError(block, dspshared::system::scaledDoublesNotSupported());
            return -1;
        default:
            return -1;
    }
}

namespace {

// Choice 2 derives an unsigned type from the bit count, or takes the override's type when one is
// active. Choices 3 to 11 stand for type ids 0 to 8, so choice 6 gives id 3. Any other choice
// gives -1.
int typeIdOfPopup(SysObjAdaptorSFun* block, int popup, int bits) {
    if (popup == 2) {
        if (getDTOverrideFlag(block) == DSP_DT_OVERRIDE_OFF) {
            return getTargetUIntDataTypeId(block, static_cast<unsigned>(bits));
        }
        return getOverrideOutputDataTypeId(block);
    }
    if (popup >= 3 && popup <= 11) {
        return popup - 3;
    }
    return -1;
}

}  // namespace

int getOutputDataTypeIdFromPopup(SysObjAdaptorSFun* block, int popupIndex, int popup, int bits) {
    return getOutputDataTypeIdFromPopup(block, popupIndex, popup, bits,
                                        dspshared::systemmessagefragment::mapBlkOutputDataType());
}

int getOutputDataTypeIdFromPopup(SysObjAdaptorSFun* block, int popupIndex, int popup, int bits,
                                 const resource_core::BaseMsgID& field) {
    const int id = typeIdOfPopup(block, popup, bits);
    // Ids 0 and 1 are the floating types and -1 is no type, so the word length test does not apply
    // to them. One-bit output is not tested either.
    if (bits > 1 && id != 0 && id != 1 && id != -1) {
        // An unsigned type holds indices of `bits` bits; a signed one needs a
        // sign bit as well.
        const int needed = isDataTypeSigned(block, id) ? bits + 1 : bits;
        // With bits = 8, an 8-bit unsigned type is wide enough, while an 8-bit signed type needs 9
        // and is refused.
        const int wordLength = dspGetDataTypeWordLength(block, id);
        if (wordLength < needed) {
            raiseErrorWithValues<comm::system::outWrdLenTooSmallForRange>(
                block, paramValueText(block, popupIndex) + " (" + dataTypeText(block, id) + ")",
                VELSimCommon::dspParamField(popupIndex, field),
                wordLength, needed);
        }
    }
    // The id is returned even after the error above, so the caller has to look at the error status
    // before relying on it.
    return id;
}

// Both fields are static, so the returned reference stays valid after the call.
const resource_core::BaseMsgID& outputDataTypeField(bool bitOutput) {
    static const dspshared::systemmessagefragment::mapBlkOutputDataTypeBitMode bitField;
    static const dspshared::systemmessagefragment::mapBlkOutputDataTypeIntegerMode integerField;
    if (bitOutput) return bitField;
    return integerField;
}

// Output type 1 needs one bit per element. For other types the width follows M, which is parameter
// 0: M = 8 gives 3 bits. An empty M in simulation mode 1 counts as 2, which gives 1 bit.
int getMinOutputWordLength(SysObjAdaptorSFun* block) {
    if (getOutputTypeParam(block) == 1) {
        return 1;
    }
    if (isParamEmptyInSimMode1(block, 0)) {
        return bitsPerSymbol(2);
    }
    const dspParam param(block, ProductPrefix::comm, 0, dspshared::systemmessagefragment::mapBlkM());
    return bitsPerSymbol(static_cast<unsigned>(truncateDialogValue(param.getRealValueAsDouble(0))));
}
