// Port propagation of the M-PAM demodulator: dimensions by the shared
// demodulator rules; data types, and for fixed-point input the word lengths
// of the product and the sum.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/error_status.h"
#include "modulation/port_dims.h"
#include "modulation/type_rules.h"
#include "params/fixpt_word_lengths.h"
#include "params/pam_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

using namespace VELSimCommon;

namespace {

constexpr unsigned kInputTypeMask = 0x257u;

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    // The output form goes along with M because bit output has k elements per symbol and integer
    // output has one.
    setDemodInputPortDims(block, port, 0, dims, kParamM, isBitOutput(block), 0);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    setDemodOutputPortDims(block, 0, port, dims, kParamM, isBitOutput(block), 0);
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    setDemodDefaultPortDims(block, 0, 0, kParamM, isBitOutput(block), 0);
}

// Floating-point input needs only the input and output types. Fixed-point input goes on to check
// the word lengths, compute them and register the resulting types, each step running only if no
// error is pending.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    if (!dspIsDataTypeSupported(block, typeId, ProductPrefix::comm, 0, nullptr, kInputTypeMask, 0)) {
        return;
    }
    // Stored before the steps below, because isInputFloat is given the port and not typeId.
    sysobj::bsSetInputPortDataType(block, port, typeId);
    const int popup = isBitOutput(block) ? kParamOutputTypeBits : kParamOutputTypeInteger;
    setOutputTypeFromInput(block, port, typeId, 0, getMinOutputWordLength(block), popup, pamParamField(popup));
    if (errorPending(block) || isInputFloat(block, port)) {
        return;
    }
    // Checked before the computation, which takes its lengths from these same parameters.
    checkPAMWordLengthParams(block);
    if (errorPending(block)) {
        return;
    }
    // The lengths are not kept; mdlSetWorkWidths and mdlStart compute them again, so all three
    // must see the same dialog values.
    const PamFixptWordLengths lengths = computePAMFixptWordLengths(block);
    if (errorPending(block)) {
        return;
    }
    registerPAMFixptTypes(block, lengths);
}
