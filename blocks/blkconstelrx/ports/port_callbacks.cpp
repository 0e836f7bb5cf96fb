// Port propagation of the general QAM demodulator: dimensions by the shared
// demodulator rules with M the constellation size, data types of the hard
// decision and of the exact ratio (the approximate ratio's have a file of
// their own), and the default types.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/comm_system.h"
#include "modulation/error_status.h"
#include "modulation/port_dims.h"
#include "modulation/type_rules.h"
#include "params/qam_demod_params.h"
#include "ports/approx_llr_types.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using VELSimCommon::ProductPrefix;

namespace {

constexpr unsigned kInputTypeMask = 0x257;
constexpr unsigned kOutputTypeMask = 0x7ff;

// The override argument of the shared rules (0 reads parameter 0 as M, which
// is the constellation's real parts here).
int mOverride(SysObjAdaptorSFun* block) {
    const int M = getNumPoints(block);
    // An empty constellation must not pass 0 on, or the shared rules would take the first real
    // part, a coordinate and not a count, as M.
    return M < 1 ? 1 : M;
}

}  // namespace

// This and the next two callbacks hand over the same parameter index, output form and M, so that
// given and default dimensions follow the same rules.
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    setDemodInputPortDims(block, port, 0, dims, kParamConstellationRe, isBitOutput(block), mOverride(block));
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    setDemodOutputPortDims(block, 0, port, dims, kParamConstellationRe, isBitOutput(block), mOverride(block));
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    setDemodDefaultPortDims(block, 0, 0, kParamConstellationRe, isBitOutput(block), mOverride(block));
}

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    if (isApproxLlr(block)) {
        // The type is tested before the port is touched; setApproxLlrInputPortDataType then sets
        // the port itself, so it is not set here.
        if (VELSimCommon::dspIsDataTypeSupported(block, typeId, ProductPrefix::comm, 0, nullptr, kInputTypeMask, 0)) {
            setApproxLlrInputPortDataType(block, port, typeId);
        }
        return;
    }
    sysobj::bsSetInputPortDataType(block, port, typeId);
    if (isExactLlr(block)) {
        // The exact ratio exists in floating point only, so one type serves all ports. A hard
        // decision instead derives its output type from the input and the popup of its output
        // form.
        VELSimCommon::checkAndSetAllPortsToDblOrSngl(block, typeId);
    } else if (VELSimCommon::dspIsDataTypeSupported(block, typeId, ProductPrefix::comm, 0, nullptr, kInputTypeMask, 0)) {
        const bool bits = isBitOutput(block);
        setOutputTypeFromInput(block, port, typeId, 0, getQamMinOutputWordLength(block),
                               bits ? kParamBitOutputType : kParamIntOutputType, outputDataTypeField(bits));
    }
    // Asked last, when the port carries its type for the message to quote, and only with no error
    // pending, so that an earlier failure keeps its own message.
    if (!errorPending(block) && !VELSimCommon::isInputFloat(block, port) && isExactLlr(block)) {
        refuseDecisionTypeForFixptInput(block, port);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    // An unsupported type returns before the output is set, so the rules below see supported types
    // only.
    if (!VELSimCommon::dspIsDataTypeSupported(block, typeId, ProductPrefix::comm, 1, nullptr, kOutputTypeMask, 0)) {
        return;
    }
    sysobj::bsSetOutputPortDataType(block, port, typeId);
    if (isExactLlr(block)) {
        // The exact ratio types backwards as well: a type arriving at the output is handed to all
        // ports, as one arriving at an input is.
        VELSimCommon::checkAndSetAllPortsToDblOrSngl(block, typeId);
    } else if (!isSoftDecision(block)) {
        checkDemodOutputDataType(block, port, typeId, 0, getQamMinOutputWordLength(block));
    } else {
        // With exact and hard decisions taken out above, what remains is the approximate ratio,
        // whose output must be floating or signed fixed point.
        checkApproxLlrOutputPortDataType(block, port);
    }
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    if (isApproxLlr(block)) {
        setApproxLlrDefaultPortDataTypes(block);
        return;
    }
    // Hard decisions and the exact ratio default to double. Whether a variance port exists is
    // passed along, since only a soft decision can have that second input.
    setDefaultPortTypesToDouble(block, 0, 0, hasVariancePort(block), 1);
}
