// Data types of the OSTBC combiner: all three ports share one floating-point
// type, or none of them is floating point; a fixed-point output is the
// division output the dialog and the inputs give.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "ostbc/ostbc_errors.h"
#include "params/fixpt_checks.h"
#include "params/word_lengths.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

using namespace sysobj;
using ostbc::errorPending;
using ostbc::raiseError;

namespace {

// double, single, int8, int16, int32, signed fixed point, slope-bias fixed point.
constexpr unsigned kSupportedTypes = 0x2257;
constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr int kInt16 = 4;

// Ids 0 and 1 are double and single. Any other id takes the fixed-point path of the callbacks, the
// built-in integers included.
bool isFloatType(int type) {
    return type == 0 || type == 1;
}

bool supported(SysObjAdaptorSFun* block, int type, int direction) {
    return VELSimCommon::dspIsDataTypeSupported(block, type, VELSimCommon::ProductPrefix::comm, direction, nullptr,
                                                kSupportedTypes, 0);
}

// Both inputs fixed point: the output becomes the division output.
void setFixptOutput(SysObjAdaptorSFun* block) {
    // Must come first: getDivisionOutputLengths reads specified lengths straight from the dialog
    // without testing their range.
    checkCombinerFixptParams(block);
    if (errorPending(block)) return;
    std::int32_t wl = 0;
    std::int32_t fl = 0;
    if (!getDivisionOutputLengths(block, wl, fl) || errorPending(block)) return;
    // With division mode 2, word length 16 and fraction length 14, the output gets 16 bits with
    // fraction length 14 whatever the inputs are.
    VELSimCommon::dspSetOutputPortFixpt(block, 0, wl, fl, 1, 2, 0);
}

// Input port 0 or 1 becomes int16; false when floating point is then mixed in.
bool setInt16Input(SysObjAdaptorSFun* block, int port) {
    if (!supported(block, kInt16, kInput)) return true;
    bsSetInputPortDataType(block, port, kInt16);
    if (VELSimCommon::anyInputOrOutputDtypesFloat(block)) {
        refusePortTypeMix(block);
        // False stops mdlSetDefaultPortDataTypes before it types the other input or the output.
        return false;
    }
    return true;
}

}  // namespace

// A floating type settles every open port at once. A fixed-point type settles only its own port
// until the other input is known, because the output format can depend on both.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    if (!supported(block, type, kInput)) return;
    bsSetInputPortDataType(block, port, type);
    const int other = 1 - port;
    if (!isFloatType(type)) {
        // This port is not floating here, so a hit comes from the other input or the output.
        if (VELSimCommon::anyInputOrOutputDtypesFloat(block)) {
            return refusePortTypeMix(block);
        }
        // The first input to get its type stops here; the call for the second one computes the
        // output.
        if (VELSimCommon::isInputDynamicallyTyped(block, other)) return;
        setFixptOutput(block);
        return;
    }
    if (VELSimCommon::anyInputOrOutputDtypesFixpt(block)) {
        return refusePortTypeMix(block);
    }
    // Single on input 0 makes an open input 1 and an open output single too, while a port that is
    // already double is refused.
    if (VELSimCommon::isInputDynamicallyTyped(block, other)) {
        bsSetInputPortDataType(block, other, type);
    } else if (bsGetInputPortDataType(block, other) != type) {
        return raiseError<comm::system::inputFltTypesDiffer>(block);
    }
    if (VELSimCommon::isOutputDynamicallyTyped(block, 0)) {
        bsSetOutputPortDataType(block, 0, type);
    } else if (bsGetOutputPortDataType(block, 0) != type) {
        raiseError<comm::system::inOutFltTypesDiffer>(block);
    }
}

// A fixed-point output leaves the inputs alone, since one output format does not determine two
// input formats. A floating one passes its type to the open inputs.
FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    if (!supported(block, type, kOutput)) return;
    if (!isFloatType(type)) {
        checkCombinerFixptParams(block);
        if (errorPending(block)) return;
        std::int32_t wl = 0;
        std::int32_t fl = 0;
        // False with no error pending means the dialog does not fix the lengths and an input is
        // still open or floating; the proposed type is then accepted without a comparison.
        const bool known = getDivisionOutputLengths(block, wl, fl);
        if (errorPending(block)) return;
        // Both lengths have to agree: settings of 16 bits with fraction length 14 refuse an output
        // of 16 bits with fraction length 15.
        if (known && type != VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wl, fl, 2)) {
            return raiseError<dspshared::system::outputAndSettingTypeMismatch>(block);
        }
        bsSetOutputPortDataType(block, port, type);
        if (VELSimCommon::anyInputOrOutputDtypesFloat(block)) {
            refusePortTypeMix(block);
        }
        return;
    }
    bsSetOutputPortDataType(block, port, type);
    if (VELSimCommon::anyInputOrOutputDtypesFixpt(block)) {
        return refusePortTypeMix(block);
    }
    for (int in = 0; in < 2; ++in) {
        if (VELSimCommon::isInputDynamicallyTyped(block, in)) {
            bsSetInputPortDataType(block, in, type);
        } else if (bsGetInputPortDataType(block, in) != type) {
            // Fixed-point inputs were refused above, so the difference left here is double against
            // single.
            return raiseError<comm::system::inOutFltTypesDiffer>(block);
        }
    }
}

// Completes what propagation left open: double when no port has a type, the other input's type
// when one input is open, int16 inputs when only the output is set.
FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    const bool in0Open = VELSimCommon::isInputDynamicallyTyped(block, 0);
    const bool in1Open = VELSimCommon::isInputDynamicallyTyped(block, 1);
    const bool outOpen = VELSimCommon::isOutputDynamicallyTyped(block, 0);
    if (in0Open && in1Open && outOpen) {
        bsSetInputPortDataType(block, 0, 0);
        bsSetInputPortDataType(block, 1, 0);
        bsSetOutputPortDataType(block, 0, 0);
    } else if (!in0Open && in1Open) {
        // Calling the callback instead of setting the type directly also runs its mix checks and
        // settles the output: int16 on input 0 makes input 1 int16 and the output the division
        // output.
        mdlSetInputPortDataType(block, 1, bsGetInputPortDataType(block, 0));
    } else if (in0Open && !in1Open) {
        mdlSetInputPortDataType(block, 0, bsGetInputPortDataType(block, 1));
    } else if (in0Open && in1Open) {
        if (!setInt16Input(block, 0) || !setInt16Input(block, 1)) return;
        // With both inputs typed, full-precision lengths can now be computed, which was not
        // possible when the output type was proposed.
        setFixptOutput(block);
    }
}
