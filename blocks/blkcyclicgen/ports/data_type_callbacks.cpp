// Data-type propagation: input and output carry one type, which each sets
// on the other or checks against it. A BCH code takes floating, integer and
// boolean symbols; a Reed-Solomon code floating and integer symbols, of an
// integer type that holds 2^m - 1.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/encoder_params.h"
#include "velshared/predicates.h"

using namespace sysobj;
using namespace VELSimCommon;

namespace {

// These ids follow the same numbering as the index of encoderKernelTable.
constexpr int kInt8 = 2;
constexpr int kUint8 = 3;
constexpr int kInt16 = 4;
constexpr int kBoolean = 8;

// A Reed-Solomon integer type must hold 2^m - 1.
bool holdsSymbols(SysObjAdaptorSFun* block, int type) {
    // BCH symbols are only 0 and 1, so the field degree puts no demand on the type.
    if (readIntParam8(block) != kReedSolomonCode) return true;
    const int m = readIntParam2(block);
    switch (type) {
        // A signed type gives one bit to the sign: m = 7 needs 127, which int8 holds, while m = 8
        // needs 255, which only the unsigned type of that width holds.
        case kInt8: return m < 8;
        case kUint8: return m <= 8;
        case kInt16: return m < 16;
        default: return true;
    }
}

// Reports the error itself and returns true, so the caller only has to stop.
bool tooNarrow(SysObjAdaptorSFun* block, int type) {
    if (holdsSymbols(block, type)) return false;
    raiseError<comm::system::inDataTypeTooNarrowForSymbols>(block);
    return true;
}

}  // namespace

// The type is stored on the port before the checks because the predicates query the port, not the
// argument. A refused type returns before anything reaches the output port.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    const int codeType = readIntParam8(block);
    bsSetInputPortDataType(block, port, type);
    if (codeType == kBchCode) {
        if (!isInputFloat(block, 0) && !isInputInteger(block, 0) && !isInputBoolean(block, 0)) {
            raiseError<dspshared::system::inDataTypeNotFloatBoolInt>(block, std::string());
            return;
        }
    } else if (codeType == kReedSolomonCode) {
        // Tested ahead of the general check so that boolean input gets its own message.
        if (type == kBoolean) {
            raiseError<dspshared::system::inDataTypeBoolean>(block);
            return;
        }
        if (!isInputFloat(block, 0) && !isInputInteger(block, 0)) {
            raiseError<dspshared::system::inDataTypeNotFloatInt>(block, std::string());
            return;
        }
        if (tooNarrow(block, type)) return;
    }
    // An output without a type takes this one; an output that already has a type must match, as
    // one kernel element type serves both ports.
    if (isOutputDynamicallyTyped(block, 0)) {
        bsSetOutputPortDataType(block, 0, type);
    } else if (bsGetOutputPortDataType(block, 0) != type) {
        raiseError<dspshared::system::inOutTypesDiffer>(block);
    }
}

// The same steps in the other direction, for when the output type is known first. Whichever port
// is settled first passes its type to the other, and the later call then finds them equal.
FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    const int codeType = readIntParam8(block);
    bsSetOutputPortDataType(block, port, type);
    if (codeType == kBchCode) {
        if (!isOutputFloat(block, 0) && !isOutputInteger(block, 0) && !isOutputBoolean(block, 0)) {
            raiseError<dspshared::system::outDataTypeNotFloatBoolInt>(block, std::string());
            return;
        }
    } else if (codeType == kReedSolomonCode) {
        if (!isOutputFloat(block, 0) && !isOutputInteger(block, 0)) {
            raiseError<dspshared::system::outDataTypeNotFloatInt>(block, std::string());
            return;
        }
        // The output needs the width check too, since parity symbols can reach 2^m - 1.
        if (tooNarrow(block, type)) return;
    }
    if (isInputDynamicallyTyped(block, 0)) {
        bsSetInputPortDataType(block, 0, type);
    } else if (bsGetInputPortDataType(block, 0) != type) {
        raiseError<dspshared::system::inOutTypesDiffer>(block);
    }
}
