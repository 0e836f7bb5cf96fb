// Port data types: a double or boolean reset, a double size input, and mask
// and initial-states inputs of double, uint8 or a 1-bit unsigned fixed-point
// type. The output type is fixed in mdlInitializeSizes.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "ports/port_roles.h"
#include "velshared/velshared.h"

using namespace sysobj;
using namespace pnseq;

namespace {

// Decides which types may carry mask or initial-states bits. The common types 0 and 3 are accepted
// at once; any other must be one bit wide, unsigned, without scaling or bias, and not a scaled
// double.
bool isBitType(SysObjAdaptorSFun* block, int type) {
    if (type == 0 || type == 3) return true;
    return VELSimCommon::dspGetDataTypeWordLength(block, type) == 1 &&
           VELSimCommon::isDataTypeUnsignedUnitSlopeZeroBiasFixpt(block, type) &&
           !VELSimCommon::isDataTypeScaledDouble(block, type);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    // The type is stored before it is judged because the reset test reads it back from the port. A
    // refusal therefore leaves the type set and shows in the error status.
    if (!bsSetInputPortDataType(block, port, type)) return;
    switch (inputPortRole(block, port)) {
        case PortRole::reset:
            if (!VELSimCommon::isInputDouble(block, port) && !VELSimCommon::isInputBoolean(block, port)) {
                raiseError<comm::system::resetNotBolOrDbl>(block);
            }
            break;
        case PortRole::size:
            if (type != 0) raiseError<comm::system::oSizePortNotDbl>(block);
            break;
        case PortRole::mask:
            if (!isBitType(block, type)) raiseError<comm::system::maskInDataTypewrong>(block);
            break;
        case PortRole::initialStates:
            if (!isBitType(block, type)) raiseError<comm::system::iniStInDataTypeWrong>(block);
            break;
        // No type restriction is placed on a reference input; here it serves the output's
        // dimensions.
        case PortRole::reference:
        case PortRole::none: break;
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun*, int, int) {}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    for (int port = 0; port < bsGetNumInputPorts(block); ++port) {
        // Only ports still undecided are touched. Type 0 satisfies the test of every role above,
        // so this default cannot cause a type error.
        if (bsGetInputPortDataType(block, port) == -1) bsSetInputPortDataType(block, port, 0);
    }
}
