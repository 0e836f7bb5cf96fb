// Dimensions: both inputs are one column of N >= 2 symbols, of equal size;
// every output is a scalar shaped like the inputs (one dimension of 1, or
// 1 x 1).
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "ports/port_shape.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims);

namespace {

bool pending(SysObjAdaptorSFun* block) { return bsGetErrorStatus(block) != nullptr; }

// A column of at least two symbols; the message names what is wrong.
bool isSymbolColumn(SysObjAdaptorSFun* block, const PortShape& s) {
    if (s.numDims > 2) {
        raiseError<dspshared::system::inputNotOneOrTwoDim>(block);
        return false;
    }
    // No symbols at all (width 0) leave nothing to measure.
    if (s.rows == 0 || s.cols == 0 || (s.numDims == 1 && s.rows == 1)) {
        raiseError<dspshared::system::inputNotVector>(block);
        return false;
    }
    if (s.isOneByOne()) {
        raiseError<dspshared::system::inputNotColVector>(block);
        return false;
    }
    if (s.cols > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return false;
    }
    return true;
}

// The other input has this input's size, or takes it when still open.
bool matchOtherInput(SysObjAdaptorSFun* block, int port, const PortShape& s) {
    const int other = port == 0 ? 1 : 0;
    const PortShape o = inputShape(block, other);
    if (!o.isOpen()) {
        if (o.sameSize(s)) return true;
        raiseError<comm::system::inputLengthsDiffer>(block);
        return false;
    }
    return setInputPortDims(block, other, s.numDims == 1 ? 1 : 2, s.rows, 1) != 0;
}

void setOutputsScalar(SysObjAdaptorSFun* block, int numDims, int except) {
    for (int out = 0; out < bsGetNumOutputPorts(block); ++out) {
        if (out != except && !setScalarOutputDims(block, out, numDims)) return;
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    const PortShape s = proposedShape(dims);
    if (s.isOpen()) return;
    if (!isSymbolColumn(block, s)) return;
    if (!matchOtherInput(block, port, s)) return;
    setOutputsScalar(block, s.numDims, -1);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) return;
    const PortShape s = proposedShape(dims);
    if (s.isOpen()) return;
    if (s.rows >= 2 || s.cols >= 2) {
        raiseError<dspshared::system::outputNotScalar>(block);
        return;
    }
    if (s.numDims > 2) {
        raiseError<dspshared::system::outputNot1D2D>(block);
        return;
    }
    setOutputsScalar(block, s.numDims, port);
}

// Open inputs default to a column of 10 symbols, open outputs to 1 x 1.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    int column[2] = {10, 1};
    const DimsInfo_tag columnInfo{10, 2, column, nullptr};
    for (int port : {1, 0}) {
        if (bsGetInputPortWidth(block, port) < 0) mdlSetInputPortDimensionInfo(block, port, &columnInfo);
        if (pending(block)) return;
    }
    int one[2] = {1, 1};
    const DimsInfo_tag scalarInfo{1, 2, one, nullptr};
    for (int out = 0; out < bsGetNumOutputPorts(block); ++out) {
        if (bsGetOutputPortWidth(block, out) < 0) mdlSetOutputPortDimensionInfo(block, out, &scalarInfo);
        if (pending(block)) return;
    }
}
