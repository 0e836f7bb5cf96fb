// Data types: all floating point, or all signed binary-point fixed point; a
// fixed-point output takes the format of the output settings, and under
// the modes that derive it from input 0 gives its type back to that input.
#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace diffeq;
using namespace sysobj;

namespace {

constexpr unsigned kSupportedTypes = 0x2257u;

// Always returns false, so a check can report its message and give its own negative result in one
// statement.
template <class Message>
bool fail(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block, Message());
    return false;
}

bool isSignedFixptType(SysObjAdaptorSFun* block, int type) {
    return VELSimCommon::isDataTypeFixpt(block, type) && VELSimCommon::dspGetDataTypeSignedStatus(block, type) == 1;
}

// A typed output must be signed fixed point; for the signal input it must
// also have the prescribed format.
bool typedOutputAgrees(SysObjAdaptorSFun* block, int port) {
    const int outputType = bsGetOutputPortDataType(block, 0);
    if (!isSignedFixptType(block, outputType)) {
        return fail<dspshared::system::outputNotSignFixpt>(block);
    }
    if (port == 0 && !outputMatchesSettings(block)) {
        return fail<dspshared::system::outputAndSettingTypeMismatch>(block);
    }
    return true;
}

// The output's lengths come from input 0 under this output mode.
bool outputFollowsInput(SysObjAdaptorSFun* block) {
    // Follows the chain of modes back to the input: output 2 refers to it directly, output 4
    // defers to the accumulator, and accumulator 3 defers in turn to the product. Modes 4, 3, 2
    // give true; with output 4 and accumulator 3, any other product mode gives false. For other
    // output modes the last two values do not matter.
    const int output = readFilterMode(block, kParamOutputMode);
    const int accum = readFilterMode(block, kParamAccumMode);
    const int product = readFilterMode(block, kParamProdOutMode);
    return output == 2 || (output == 4 && accum == 2) || (output == 4 && accum == 3 && product == 2);
}

}  // namespace

// Completes whatever propagation left at -1: inputs first, then the output, whose type is derived
// from input 0 and so needs that port typed.
FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    const int numInputs = bsGetNumInputPorts(block);
    bool anyTyped = false;
    // Surveyed in full before any port is changed; otherwise a default set on one port would count
    // as a given type for the next.
    for (int port = 0; port < numInputs; ++port) {
        anyTyped = anyTyped || bsGetInputPortDataType(block, port) != -1;
    }
    for (int port = 0; port < numInputs; ++port) {
        if (bsGetInputPortDataType(block, port) == -1) {
            bsSetInputPortDataType(block, port, anyTyped ? 4 : 0);
        }
    }
    if (bsGetOutputPortDataType(block, 0) == -1) {
        int wordLength = 0;
        int fracLength = 0;
        if (VELSimCommon::isInputFloat(block, 0)) {
            bsSetOutputPortDataType(block, 0, bsGetInputPortDataType(block, 0));
        } else if (getOutputWordFracLengths(block, &wordLength, &fracLength)) {
            bsSetOutputPortDataType(block, 0,
                                    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, fracLength, 2));
        } else {
            // The output still receives a type before the error is raised, so it does not stay at
            // -1.
            bsSetOutputPortDataType(block, 0, bsGetInputPortDataType(block, 0));
            VELSimCommon::dspError(block, dspshared::system::failReadFixptSettings());
            return;
        }
    }
    // Tested last, when defaults have been filled in and the whole set of port types can be
    // compared.
    if (VELSimCommon::anyInputOrOutputDtypesFloat(block) && VELSimCommon::anyInputOrOutputDtypesFixpt(block)) {
        refusePortTypeMix(block);
    }
}

// The checks narrow step by step: supported, not floating, no mix with floating ports, signed,
// then binary-point scaling. Deriving the output format at the end relies on all of them having
// passed.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetInputPortDataType(block, port, type);
    if (!VELSimCommon::dspIsDataTypeSupported(block, type, VELSimCommon::ProductPrefix::dsp, 0, nullptr,
                                              kSupportedTypes, 0)) {
        return;
    }
    // A floating-point type concerns all ports at once, and none of the fixed-point rules below
    // applies to it.
    if (VELSimCommon::isInputFloat(block, port)) {
        VELSimCommon::checkAndSetAllPortsToDblOrSngl(block, type);
        return;
    }
    if (VELSimCommon::anyInputOrOutputDtypesFloat(block)) {
        refusePortTypeMix(block);
        return;
    }
    if (!VELSimCommon::isInputPortSignedFixpt(block, port)) {
        fail<dspshared::system::inputNotSignFixpt>(block);
        return;
    }
    if (!VELSimCommon::isInputPortUnitSlopeZeroBiasFixpt(block, port)) {
        fail<dspshared::system::fixptNotPowTwoSlopeZeroBias>(block);
        return;
    }
    // An output that already has a type is checked, not overwritten. The result can be ignored
    // because a failed check has already posted its error.
    if (bsGetOutputPortDataType(block, 0) != -1) {
        typedOutputAgrees(block, port);
        return;
    }
    int wordLength = 0;
    int fracLength = 0;
    if (port == 0) {
        // If the lengths cannot be obtained the output stays untyped; mdlSetDefaultPortDataTypes
        // tries again and reports the failure there.
        if (getOutputWordFracLengths(block, &wordLength, &fracLength)) {
            VELSimCommon::dspSetOutputPortFixpt(block, 0, wordLength, fracLength, 1, 2, 0);
        }
    } else if (readFilterMode(block, kParamOutputMode) == 0) {
        VELSimCommon::dspSetOutputPortFixpt(block, 0, readFilterWordLength(block, kParamOutputMode + 1),
                                            readFilterMode(block, kParamOutputMode + 2), 1, 2, port);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetOutputPortDataType(block, port, type);
    if (!VELSimCommon::dspIsDataTypeSupported(block, type, VELSimCommon::ProductPrefix::dsp, 1, nullptr,
                                              kSupportedTypes, 0)) {
        return;
    }
    if (VELSimCommon::isOutputFloat(block, 0)) {
        VELSimCommon::checkAndSetAllPortsToDblOrSngl(block, type);
        return;
    }
    if (VELSimCommon::anyInputOrOutputDtypesFloat(block)) {
        refusePortTypeMix(block);
        return;
    }
    if (!isSignedFixptType(block, type)) {
        fail<dspshared::system::outputNotSignFixpt>(block);
        return;
    }
    // Inputs without a type are skipped here; their own callback checks them when they get one.
    const int numInputs = bsGetNumInputPorts(block);
    for (int in = 0; in < numInputs; ++in) {
        if (bsGetInputPortDataType(block, in) == -1) {
            continue;
        }
        if (!VELSimCommon::isInputPortSignedFixpt(block, in)) {
            fail<dspshared::system::inputNotSignFixpt>(block);
            return;
        }
    }
    // Mode 0 can be compared without any input type, so this mismatch shows up even while input 0
    // is open: settings of 16 and 15 refuse an output of 16 and 14.
    if (readFilterMode(block, kParamOutputMode) == 0 &&
        (VELSimCommon::dspGetOutputPortWordLength(block, 0) != readFilterWordLength(block, kParamOutputMode + 1) ||
         VELSimCommon::dspGetOutputPortFracLength(block, 0) != readFilterMode(block, kParamOutputMode + 2))) {
        fail<dspshared::system::outputAndSettingTypeMismatch>(block);
        return;
    }
    // Only modes that take the output's lengths from input 0 can be reversed; in the others the
    // output type says nothing certain about the input.
    if (bsGetInputPortDataType(block, 0) == -1 && outputFollowsInput(block)) {
        bsSetInputPortDataType(block, 0, type);
    }
    // The type is read again because the step above may just have set it. If input 0 is still open
    // the settings check is put off, and mdlSetInputPortDataType makes it once that port is typed.
    if (bsGetInputPortDataType(block, 0) == -1) {
        return;
    }
    if (!outputMatchesSettings(block)) {
        fail<dspshared::system::backPropFixptMismatchSpec>(block);
    }
}
