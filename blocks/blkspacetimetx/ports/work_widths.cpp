// mdlSetWorkWidths of the OSTBC encoder (no work vectors) and the output-size
// rule of a variable-size input.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "ostbc/ostbc_errors.h"
#include "params/encoder_params.h"
#include "ports/output_dims.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (bsGetSampleTime(block, 0) == 0.0) {
        ostbc::raiseError<dspshared::system::sampleTimeNotDiscrete>(block);
        return;
    }
    if (isOutputPortVarSize(block, 0)) {
        bsSetSignalSizesComputeType(block, 0);
        static const int inputs[1] = {0};
        const DimsDependInfo_T rule{inputs, 1, &setOutputDims, &setOutputDimsORVCGFcn};
        bsAddOutputDimsDependencyRule(block, 0, &rule);
    }
}

// Current output sizes from the current input: a column [d, 1] gives
// [d/rate, numTx], a matrix [d, e] gives [d, e/rate, numTx]. The layout is
// the compiled one; a current frame is held to the rules of a fixed-size
// input of that layout, so a matrix frame of one row is refused as a row
// vector is. An empty matrix frame (no rows, or no columns: [1, 0] too)
// gives an empty output.
void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T*) {
    const EncoderCode code = readEncoderCode(block);
    const int d = bsGetCurrentInputPortDimensions(block, 0, 0);
    const int e = bsGetCurrentInputPortDimensions(block, 0, 1);
    if (bsGetInputPortDimensionSize(block, 0, 1) == 1) {
        if (d % code.K != 0) {
            ostbc::raiseError<comm::system::sigInLenNotMult>(block, code.K);
            return;
        }
        bsSetCurrentOutputPortDimensions(block, 0, 0, static_cast<int>(static_cast<double>(d) / code.rate));
        bsSetCurrentOutputPortDimensions(block, 0, 1, e * code.numTx);
        return;
    }
    if (d == 1 && e != 0) {
        ostbc::raiseError<comm::system::inputNotColVecOrMat>(block);
        return;
    }
    if (e % code.K != 0) {
        ostbc::raiseError<comm::system::sigInNumColsNotMult>(block, code.K);
        return;
    }
    bsSetCurrentOutputPortDimensions(block, 0, 0, d);
    bsSetCurrentOutputPortDimensions(block, 0, 1, static_cast<int>(static_cast<double>(e) / code.rate));
    bsSetCurrentOutputPortDimensions(block, 0, 2, code.numTx);
}
