// Data-type propagation. Input 0 and output 0 carry symbols of one type and
// set or check each other. The counts of output 1 take the signed form of
// the symbol type (int8 for boolean symbols, which cannot hold -1 or 2); they
// only check against a typed input 0 and never set it. Nothing sets the
// erasure input from an output.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "ports/port_types.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;
using namespace VELSimCommon;

constexpr int kDouble = 0;
constexpr int kSingle = 1;
constexpr int kInt8 = 2;
constexpr int kUint8 = 3;
constexpr int kInt16 = 4;
constexpr int kUint16 = 5;
constexpr int kInt32 = 6;
constexpr int kUint32 = 7;
constexpr int kBoolean = 8;

// The count type of a symbol type.
int signedForm(int type) {
    switch (type) {
        case kBoolean:
        case kUint8:
            return kInt8;
        case kUint16:
            return kInt16;
        case kUint32:
            return kInt32;
        default:
            return type;
    }
}

bool isFloatOrInteger(int type) {
    return type == kDouble || type == kSingle || (type >= kInt8 && type <= kUint32);
}

// A Reed-Solomon symbol type must hold 2^m - 1.
bool holdsSymbols(SysObjAdaptorSFun* block, int type) {
    if (isBchCode(block)) return true;
    const int m = readParam(block, kParamExtensionField);
    switch (type) {
        case kInt8:
            return m < 8;
        case kUint8:
            return m <= 8;
        case kInt16:
            return m < 16;
        default:
            return true;
    }
}

// Symbols (input 0 or output 0): the code type decides which types serve.
bool symbolTypeAccepted(SysObjAdaptorSFun* block, int type, bool output) {
    const bool accepted = isFloatOrInteger(type) || (type == kBoolean && isBchCode(block));
    if (!accepted) {
        if (isBchCode(block)) {
            output ? raiseError<dspshared::system::outDataTypeNotFloatBoolInt>(block)
                   : raiseError<dspshared::system::inDataTypeNotFloatBoolInt>(block);
        } else {
            output ? raiseError<dspshared::system::outDataTypeNotFloatInt>(block)
                   : raiseError<dspshared::system::inDataTypeNotFloatInt>(block);
        }
        return false;
    }
    if (!holdsSymbols(block, type)) {
        raiseError<comm::system::inDataTypeTooNarrowForSymbols>(block);
        return false;
    }
    return true;
}

// The counts against typed symbols.
bool countTypeMatches(SysObjAdaptorSFun* block, int symbolType) {
    if (!hasErrorCountOutput(block) || isOutputDynamicallyTyped(block, 1)) return true;
    if (bsGetOutputPortDataType(block, 1) != signedForm(symbolType)) {
        raiseError<dspshared::system::inOutTypesDiffer>(block);
        return false;
    }
    return true;
}

}  // namespace

bool portTypesAgree(SysObjAdaptorSFun* block) {
    if (isInputDynamicallyTyped(block, 0)) return true;
    const int symbols = bsGetInputPortDataType(block, 0);
    if (!isOutputDynamicallyTyped(block, 0) && bsGetOutputPortDataType(block, 0) != symbols) {
        raiseError<dspshared::system::inOutTypesDiffer>(block);
        return false;
    }
    return countTypeMatches(block, symbols);
}

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetInputPortDataType(block, port, type);
    if (port != 0) {
        if (!isInputDouble(block, port) && !isInputBoolean(block, port)) {
            raiseError<dspshared::system::inDataTypeNotDblBool>(block, std::string("erasure "));
        }
        return;
    }
    if (!symbolTypeAccepted(block, type, false)) return;
    if (isOutputDynamicallyTyped(block, 0)) {
        bsSetOutputPortDataType(block, 0, type);
    } else if (bsGetOutputPortDataType(block, 0) != type) {
        raiseError<dspshared::system::inOutTypesDiffer>(block);
        return;
    }
    if (hasErrorCountOutput(block) && isOutputDynamicallyTyped(block, 1)) {
        bsSetOutputPortDataType(block, 1, signedForm(type));
        return;
    }
    countTypeMatches(block, type);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetOutputPortDataType(block, port, type);
    if (port != 0) {
        // Counts: of the kinds the code type allows, and the signed form of
        // the symbol type (no unsigned type or boolean holds -1).
        const bool kindAccepted = isFloatOrInteger(type) || (type == kBoolean && isBchCode(block));
        if (!kindAccepted) {
            isBchCode(block) ? raiseError<dspshared::system::outDataTypeNotFloatBoolInt>(block)
                             : raiseError<dspshared::system::outDataTypeNotFloatInt>(block);
            return;
        }
        if (signedForm(type) != type) {
            raiseError<dspshared::system::inOutTypesDiffer>(block);
            return;
        }
        if (!isInputDynamicallyTyped(block, 0)) countTypeMatches(block, bsGetInputPortDataType(block, 0));
        return;
    }
    if (!symbolTypeAccepted(block, type, true)) return;
    if (isInputDynamicallyTyped(block, 0)) {
        bsSetInputPortDataType(block, 0, type);
        if (hasErrorCountOutput(block) && isOutputDynamicallyTyped(block, 1)) {
            bsSetOutputPortDataType(block, 1, signedForm(type));
        } else {
            countTypeMatches(block, type);
        }
    } else if (bsGetInputPortDataType(block, 0) != type) {
        raiseError<dspshared::system::inOutTypesDiffer>(block);
    }
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    if (isInputDynamicallyTyped(block, 0)) bsSetInputPortDataType(block, 0, kDouble);
    if (hasErasureInput(block) && isInputDynamicallyTyped(block, 1)) bsSetInputPortDataType(block, 1, kDouble);
    if (isOutputDynamicallyTyped(block, 0)) bsSetOutputPortDataType(block, 0, kDouble);
    if (hasErrorCountOutput(block) && isOutputDynamicallyTyped(block, 1)) bsSetOutputPortDataType(block, 1, kDouble);
    // Counts typed before the symbols (int8, say) may not suit double symbols.
    portTypesAgree(block);
}
