// Data types of the OSTBC encoder: double, single, int8, int16, int32 and
// signed fixed point; the output has the input's type.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "ostbc/ostbc_errors.h"
#include "velshared/datatypes.h"

using namespace sysobj;

namespace {

// double, single, int8, int16, int32 and signed binary-point fixed point.
constexpr unsigned kSupportedTypes = 0x257;
constexpr int kInput = 0;
constexpr int kOutput = 1;

// The other side takes the type when it is still open; otherwise it must agree.
void matchOtherSide(SysObjAdaptorSFun* block, int other, int type, bool otherIsOutput) {
    if (other == -1) {
        if (otherIsOutput) {
            bsSetOutputPortDataType(block, 0, type);
        } else {
            bsSetInputPortDataType(block, 0, type);
        }
    } else if (other != type) {
        ostbc::raiseError<dspshared::system::inOutTypesDiffer>(block);
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    if (!VELSimCommon::dspIsDataTypeSupported(block, type, VELSimCommon::ProductPrefix::comm, kInput, nullptr,
                                              kSupportedTypes, 0)) {
        return;
    }
    bsSetInputPortDataType(block, port, type);
    matchOtherSide(block, bsGetOutputPortDataType(block, 0), type, true);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    if (!VELSimCommon::dspIsDataTypeSupported(block, type, VELSimCommon::ProductPrefix::comm, kOutput, nullptr,
                                              kSupportedTypes, 0)) {
        return;
    }
    bsSetOutputPortDataType(block, port, type);
    matchOtherSide(block, bsGetInputPortDataType(block, 0), type, false);
}
