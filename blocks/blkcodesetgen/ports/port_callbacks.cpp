// Port propagation: the size or reference input, the reset input (a scalar,
// or a column as wide as a fixed-size frame), their data types, and the
// defaults for what stays open.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "params/ks_params.h"
#include "velshared/velshared.h"

using namespace sysobj;
using namespace kasami;

namespace {

// Runs for port 0 of a variable-size block. A size input is only checked, because its values give
// the size later; a reference input also settles the output's shape.
void checkSizeOrReference(SysObjAdaptorSFun* block, const DimsInfo_tag* dims) {
    if (hasSizeInput(block)) {
        // Refuses more than two elements and a two-row matrix: a 1-by-2 row or a plain vector of 2
        // passes, a 2-by-1 column does not.
        if (dims->width > 2 || (dims->numDims == 2 && dims->dims[0] == 2)) {
            raiseError<comm::system::inpOSizeWrongDim>(block);
        }
        return;
    }
    if (dims->numDims >= 2 && dims->dims[1] > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    // The output takes the reference's row count and one column: a plain vector of 5 and a 5-by-1
    // column both give 5-by-1.
    bsSetOutputPortMatrixDimensions(block, 0, dims->numDims >= 1 ? dims->dims[0] : dims->width, 1);
}

// A width of 0 has nothing to read: it is refused like any other non-scalar.
void checkResetDims(SysObjAdaptorSFun* block, const DimsInfo_tag* dims) {
    // The order of the tests matters. Once several columns, plain vectors wider than 1 and empty
    // widths are refused, a width above 1 can only be a column. With 8 samples per frame, 1-by-1
    // and 8-by-1 pass, while 4-by-1 raises resetWrongWidth.
    const int c = dims->width;
    if (dims->numDims >= 2 && dims->dims[1] > 1) {
        raiseError<comm::system::resetNotSclOrColVec>(block);
    } else if ((dims->numDims == 1 && c > 1) || c < 1) {
        raiseError<dspshared::system::resetInputNotScalar>(block);
    } else if (isVariableSize(block)) {
        // The frame length of a variable-size output can change between steps, so no fixed column
        // could match it and only a scalar is accepted.
        if (c > 1) raiseError<comm::system::resetNotsclVarSized>(block);
    } else if (getSamplesPerFrame(block) == 1) {
        if (c != 1) raiseError<dspshared::system::resetInputNotScalar>(block);
    } else if (c > 1 && c != getSamplesPerFrame(block)) {
        raiseError<comm::system::resetWrongWidth>(block);
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    // The shape is stored on the port first; if that is refused, there is nothing further to
    // judge.
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    // Port 0 is the size or reference input only when the output is variable-size. Otherwise port
    // 0 can be the reset, which the second test picks out.
    if (port == 0 && isVariableSize(block)) {
        checkSizeOrReference(block, dims);
    } else if (port == getResetPortIndex(block)) {
        checkResetDims(block, dims);
    }
}

// A shape proposed for the output changes nothing: it comes from the dialog or from the reference
// input.
FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun*, int, const DimsInfo_tag*) {}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    // A width of -1 means that propagation left the port open. The defaults are a 1-by-2 row for a
    // size input and a 10-by-1 column for a reference input, both of which checkSizeOrReference
    // accepts.
    if (isVariableSize(block) && bsGetInputPortWidth(block, 0) == -1) {
        if (hasSizeInput(block)) {
            bsSetInputPortMatrixDimensions(block, 0, 1, 2);
        } else {
            bsSetInputPortMatrixDimensions(block, 0, 10, 1);
        }
    }
    // The output gets the same 10 rows as the default reference input, so the two stay matched
    // when neither was settled.
    if (hasReferenceInput(block) && bsGetOutputPortWidth(block, 0) == -1) bsSetOutputPortMatrixDimensions(block, 0, 10, 1);
    const int reset = getResetPortIndex(block);
    // A 1-by-1 reset passes every branch of checkResetDims, whatever the frame length.
    if (reset >= 0 && bsGetInputPortWidth(block, reset) == -1) bsSetInputPortMatrixDimensions(block, reset, 1, 1);
}

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    if (!bsSetInputPortDataType(block, port, type)) return;
    // The reset is identified by its index, since it can be port 0 or 1. A reference input gets no
    // type test, as only its dimensions are used for the output size.
    if (port == getResetPortIndex(block)) {
        if (!VELSimCommon::isInputDouble(block, port) && !VELSimCommon::isInputBoolean(block, port)) {
            raiseError<comm::system::resetNotBolOrDbl>(block);
        }
    } else if (hasSizeInput(block) && type != 0) {
        raiseError<comm::system::oSizePortNotDbl>(block);
    }
}

// The output type is already settled by initOutputPort from the override or the dialog, so a
// proposed type is ignored.
FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun*, int, int) {}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    for (int port = 0; port < bsGetNumInputPorts(block); ++port) {
        // Type 0 is double, which suits each kind of input here. Types already propagated are left
        // alone.
        if (bsGetInputPortDataType(block, port) == -1) bsSetInputPortDataType(block, port, 0);
    }
}

// Copies the reference input's current row count to the output and holds the columns at 1. In the
// other modes it returns without touching the output's dimensions.
FOUNDATION_CALLBACK void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* /*info*/) {
    if (!hasReferenceInput(block)) return;
    bsSetCurrentOutputPortDimensions(block, 0, 0, bsGetCurrentInputPortDimensions(block, 0, 0));
    bsSetCurrentOutputPortDimensions(block, 0, 1, 1);
}
