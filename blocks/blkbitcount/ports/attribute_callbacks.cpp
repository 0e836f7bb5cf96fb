// Data types and complexity: Tx and Rx share both; the selection input is
// real double; the reset input is double or boolean. The output is fixed
// in mdlInitializeSizes.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/error_rate_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

// One bit per type id: 0x101 has bits 0 (double) and 8 (boolean) set.
constexpr unsigned kDoubleOrBoolean = 0x101u;
constexpr unsigned kDataInputTypes = 0x7FFu;

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    // The proposed type is stored before it is checked, because the fixed-point queries below read
    // it back from the port.
    bsSetInputPortDataType(block, port, type);
    if (port != 0 && port != 1) {
        VELSimCommon::dspIsDataTypeSupported(block, type, VELSimCommon::ProductPrefix::comm, 0, nullptr,
                                             kDoubleOrBoolean, 0);
        return;
    }
    if (!VELSimCommon::dspIsDataTypeSupported(block, type, VELSimCommon::ProductPrefix::comm, 0, nullptr,
                                              kDataInputTypes, 0))
        return;
    if (VELSimCommon::isInputPortUnitSlopeZeroBiasFixpt(block, port) &&
        VELSimCommon::dspGetInputPortWordLength(block, port) > 32) {
        raiseError<comm::system::fixptWordLenGT32>(block);
        return;
    }
    // 1 - port is the other data input (0 gives 1, 1 gives 0). The kernel reads both through one
    // element type, so they must not differ.
    bsSetInputPortDataType(block, 1 - port, type);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun*, int, int) {}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    // Testing input 0 is enough for the pair, since a type accepted on either data input is copied
    // to the other.
    if (VELSimCommon::isInputDynamicallyTyped(block, 0)) {
        bsSetInputPortDataType(block, 0, 0);
        bsSetInputPortDataType(block, 1, 0);
    }
    const int mode = readComputationMode(block);
    // Without a reset port, resetPortIndex would name an input that does not exist, so the default
    // stops here.
    if (!readResetPort(block)) return;
    const int reset = resetPortIndex(mode);
    if (VELSimCommon::isInputDynamicallyTyped(block, reset)) bsSetInputPortDataType(block, reset, 0);
}

// The proposing port is ignored: only the data inputs have open complexity, and both must have the
// same.
FOUNDATION_CALLBACK void mdlSetInputPortComplexSignal(SysObjAdaptorSFun* block, int, int complexity) {
    bsSetInputPortComplexSignal(block, 0, complexity);
    bsSetInputPortComplexSignal(block, 1, complexity);
}

FOUNDATION_CALLBACK void mdlSetOutputPortComplexSignal(SysObjAdaptorSFun*, int, int) {}
