/*
 * Settles the port types of the approximate ratio under one rule: the ports are all floating point
 * or all fixed point. A floating input type is handed on to every port, while a fixed-point output
 * type is computed from the dialog settings. That computation waits until the inputs are typed,
 * because with a variance port it can depend on that port's type. Whatever propagation leaves open
 * is settled by the default types, and conflicts end as a pending error on the block.
 */
#include "ports/approx_llr_types.h"

#include "callbackbridge/bs.h"
#include "fixpt/qam_llr_fixpt_types.h"
#include "foundation/message_values.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "modulation/error_status.h"
#include "params/fixpt_checks.h"
#include "params/qam_demod_params.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

// Shared by both places that build the output type, so that propagation and the defaults agree on
// it. The ratio is a difference of two distances and can be negative, hence signed.
constexpr int kSigned = 1;
constexpr int kNoOverride = 2;

bool isSignedFixptType(SysObjAdaptorSFun* block, int typeId) {
    return VELSimCommon::isDataTypeFixpt(block, typeId) && VELSimCommon::dspGetDataTypeSignedStatus(block, typeId) == 1;
}

// Every registered fixed-point type has binary-point scaling and zero bias;
// the test stays for the message's sake.
bool isBinaryPointZeroBias(SysObjAdaptorSFun* block, int typeId) {
    return VELSimCommon::isDataTypeFixpt(block, typeId) && !VELSimCommon::isDataTypeScaledDouble(block, typeId);
}

// The output pair from the settings once the settings are valid.
bool settingsOutput(SysObjAdaptorSFun* block, WordFrac& out) {
    // The lengths must be checked before the computation uses them. False means either a pending
    // error or no word length yet; a caller that must tell the two apart asks errorPending.
    checkFixptParams(block);
    return !errorPending(block) && computeApproxLlrOutputAttributes(block, out);
}

// Both inputs typed, fixed point: the output takes the settings' type, or
// must agree with it.
void typeOutputFromSettings(SysObjAdaptorSFun* block, int port) {
    if (VELSimCommon::isOutputDynamicallyTyped(block, 0)) {
        WordFrac out{0, 0};
        // When nothing resolves and no error is pending, the output simply stays open, and
        // setApproxLlrDefaultPortDataTypes takes it up later.
        if (settingsOutput(block, out)) {
            VELSimCommon::dspSetOutputPortFixpt(block, 0, out.wl, out.fl, kSigned, kNoOverride, port);
        }
        return;
    }
    const int outputType = bsGetOutputPortDataType(block, 0);
    if (!isSignedFixptType(block, outputType)) {
        VELSimCommon::dspError(block, dspshared::system::outputNotSignFixpt());
        return;
    }
    if (!isBinaryPointZeroBias(block, outputType)) {
        VELSimCommon::dspError(block, dspshared::system::fixptNotPowTwoSlopeZeroBias());
        return;
    }
    if (port != 0) {
        return;
    }
    WordFrac out{0, 0};
    const bool resolved = settingsOutput(block, out);
    // A pending error already explains the failure, so the mismatch message is not raised on top
    // of it.
    if (errorPending(block)) {
        return;
    }
    // Both lengths must agree: settings that give 16 and 8 do not match an output of 16 and 10.
    if (!resolved || out.wl != VELSimCommon::dspGetOutputPortWordLength(block, 0) ||
        out.fl != VELSimCommon::dspGetOutputPortFracLength(block, 0)) {
        VELSimCommon::dspError(block, dspshared::system::outputAndSettingTypeMismatch());
    }
}

}  // namespace

void setApproxLlrInputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    // The type goes onto the port first, because the tests below read it back from the port.
    bsSetInputPortDataType(block, port, typeId);
    if (VELSimCommon::isInputFloat(block, port)) {
        // An output typed fixed point first would be written with floating-point ratios.
        if (VELSimCommon::anyInputOrOutputDtypesFixpt(block)) {
            refusePortTypeMix(block);
            return;
        }
        VELSimCommon::checkAndSetAllPortsToDblOrSngl(block, typeId);
        return;
    }
    if (VELSimCommon::anyInputOrOutputDtypesFloat(block)) {
        refusePortTypeMix(block);
        return;
    }
    // With a variance port, 1 - port is the opposite input, so the first of the two calls leaves
    // the output alone and the second types it. Without one, other is the port just typed, and the
    // output is handled at once.
    const int other = hasVariancePort(block) ? 1 - port : port;
    if (!VELSimCommon::isInputDynamicallyTyped(block, other)) {
        typeOutputFromSettings(block, port);
    }
}

void checkApproxLlrOutputPortDataType(SysObjAdaptorSFun* block, int port) {
    const int typeId = bsGetOutputPortDataType(block, port);
    // A floating output fixes the type of input 0 as well. A fixed-point output does not determine
    // the input, so only its sign and scaling are tested here.
    if (VELSimCommon::isOutputFloat(block, port)) {
        bsSetInputPortDataType(block, 0, typeId);
    } else if (!isSignedFixptType(block, typeId) || !isBinaryPointZeroBias(block, typeId)) {
        VELSimCommon::dspError(block, comm::system::outDataTypeNotFixpt(""));
    }
}

void setApproxLlrDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    // Input 0 is settled first, since the variance port and the output take their defaults from
    // it.
    if (VELSimCommon::isInputDynamicallyTyped(block, 0)) {
        bsSetInputPortDataType(block, 0, 0);
    }
    const bool floatInput = VELSimCommon::isInputFloat(block, 0);
    const int inputType = bsGetInputPortDataType(block, 0);
    if (hasVariancePort(block) && VELSimCommon::isInputDynamicallyTyped(block, 1)) {
        // For a fixed-point input this type only keeps the port from staying open; the error that
        // follows ends the resolution.
        bsSetInputPortDataType(block, 1, floatInput ? 0 : inputType);
        if (!floatInput) {
            VELSimCommon::dspError(block, dspshared::system::failReadFixptSettings());
            return;
        }
    }
    if (VELSimCommon::isOutputDynamicallyTyped(block, 0)) {
        if (floatInput) {
            bsSetOutputPortDataType(block, 0, inputType);
        } else {
            WordFrac out{0, 0};
            checkFixptParams(block);
            if (errorPending(block)) {
                return;
            }
            if (!computeApproxLlrOutputAttributes(block, out)) {
                // Unlike during propagation, an unresolved output is an error here. The port still
                // gets a type, and the general message is raised only if the computation left none
                // of its own.
                bsSetOutputPortDataType(block, 0, inputType);
                if (!errorPending(block)) {
                    VELSimCommon::dspError(block, dspshared::system::failReadFixptSettings());
                }
                return;
            }
            bsSetOutputPortDataType(block, 0,
                                    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, kSigned, out.wl, out.fl,
                                                                                    kNoOverride));
        }
    }
    // Looked for last, over the final types: a port typed earlier may disagree, such as a floating
    // variance port beside a fixed-point input 0.
    if (VELSimCommon::anyInputOrOutputDtypesFloat(block) && VELSimCommon::anyInputOrOutputDtypesFixpt(block)) {
        refusePortTypeMix(block);
    }
}
