// mdlSetWorkWidths of the OSTBC combiner (no work vectors) and the
// output-size rule of variable-size inputs.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "ostbc/ostbc_errors.h"
#include "ostbc/ostbc_params.h"
#include "ports/combiner_ports.h"

using namespace sysobj;
using ostbc::raiseError;

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (bsGetSampleTime(block, 0) == 0.0) {
        return raiseError<dspshared::system::sampleTimeNotDiscrete>(block);
    }
    if (isOutputPortVarSize(block, 0)) {
        bsSetSignalSizesComputeType(block, 0);
        static const int inputs[2] = {0, 1};
        const DimsDependInfo_T rule{inputs, 2, &setOutputDims, &setOutputDimsORVCGFcn};
        bsAddOutputDimsDependencyRule(block, 0, &rule);
    }
}

namespace {

int scaled(int n, double rate) {
    return static_cast<int>(static_cast<double>(n) * rate);
}

}  // namespace

// Current output sizes from the current sizes of both inputs: received
// [d, e, ...], channel [f, g, ...]. The layout is the compiled one; current
// frames are held to the rules of fixed-size inputs of that layout, so a
// frame of one stream in a layout of streams by rows is refused as the
// fixed-size one is; an empty frame (no rows, or no time slots: one row of
// none too) gives an empty output.
void setOutputDims(SysObjAdaptorSFun* block, const DimsDependInfo_T*) {
    const int numTx = getNumTransmitAntennas(block);
    const double rate = getCodeRate(block);
    const int numRx = getNumReceiveAntennas(block);
    const int T = numTx == 2 ? 2 : 4;
    const int d = bsGetCurrentInputPortDimensions(block, 0, 0);
    const int e = bsGetCurrentInputPortDimensions(block, 0, 1);
    const int f = bsGetCurrentInputPortDimensions(block, 1, 0);
    const int g = bsGetCurrentInputPortDimensions(block, 1, 1);
    const auto setOut = [&](int rows, int cols) {
        bsSetCurrentOutputPortDimensions(block, 0, 0, rows);
        bsSetCurrentOutputPortDimensions(block, 0, 1, cols);
    };
    if (bsGetInputPortNumDimensions(block, 0) != 2) {
        if (bsGetCurrentInputPortDimensions(block, 0, 2) != numRx) return raiseError<comm::system::inDim3NotNumAnt>(block);
        if (bsGetCurrentInputPortDimensions(block, 1, 2) != numTx) {
            return raiseError<comm::system::chanEstDim3NotNumTranAnt>(block);
        }
        if (bsGetCurrentInputPortDimensions(block, 1, 3) != numRx) {
            return raiseError<comm::system::chanEstDim4NotNumRecAnt>(block);
        }
        if (d != f) return raiseError<comm::system::notSameFirstDimSize>(block);
        if (d == 1 && e != 0) return raiseError<comm::system::sigDim1NotGT1>(block);
        if (e != g) return raiseError<comm::system::notSameSecondDimSize>(block);
        if (e % T != 0) return raiseError<comm::system::inSigDim2NotMult>(block, T);
        return setOut(d, scaled(e, rate));
    }
    if (bsGetInputPortDimensionSize(block, 0, 1) == 1) {
        if (g != numTx) return raiseError<comm::system::chanEstColNotNumAnt>(block);
        if (d != f) return raiseError<comm::system::notSameFirstDimSize>(block);
        if (d % T != 0) return raiseError<comm::system::sigInLenNotMult>(block, T);
        return setOut(scaled(d, rate), e);
    }
    if (numRx == 1) {
        if (bsGetCurrentInputPortDimensions(block, 1, 2) != numTx) {
            return raiseError<comm::system::chanEstDim3NotNumTranAnt>(block);
        }
        if (d != f) return raiseError<comm::system::notSameFirstDimSize>(block);
        if (d == 1 && e != 0) return raiseError<comm::system::sigRowsNotGT1>(block);
        if (e != g) return raiseError<comm::system::notSameSecondDimSize>(block);
        if (e % T != 0) return raiseError<comm::system::sigInNumColsNotMult>(block, T);
        return setOut(d, scaled(e, rate));
    }
    if (e != numRx) return raiseError<comm::system::inColsNotNumAnt>(block);
    if (g != numTx) return raiseError<comm::system::chanEstDim2NotNumAnt>(block);
    if (bsGetCurrentInputPortDimensions(block, 1, 2) != numRx) {
        return raiseError<comm::system::chanEstDim3NotNumRecAnt>(block);
    }
    if (d != f) return raiseError<comm::system::notSameFirstDimSize>(block);
    if (d % T != 0) return raiseError<comm::system::sigInNumRowsNotMult>(block, T);
    setOut(scaled(d, rate), 1);
}
