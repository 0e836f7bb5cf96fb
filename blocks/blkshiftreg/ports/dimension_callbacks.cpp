// Port dimensions: the initial-states, mask, size, reference and reset
// inputs against the register length and the frame; the output follows the
// reference input. Defaults for what stays open.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "params/pn_params.h"
#include "ports/port_roles.h"
#include "velshared/velshared.h"

using namespace sysobj;
using namespace pnseq;

namespace {

// Accepts one value or exactly one value per register cell. For a polynomial of 5 elements that
// means a width of 1 or 4.
void checkInitialStatesDims(SysObjAdaptorSFun* block, int port) {
    const bool registerVector = VELSimCommon::isInputVector(block, port) &&
                                bsGetInputPortWidth(block, port) == getRegisterLength(block);
    if (!registerVector && !VELSimCommon::isInputScalar(block, port)) {
        raiseError<comm::system::iniStNotSclOrVec>(block);
    }
}

// Unlike the initial states, a mask has no scalar alternative: its width must equal the number of
// cells.
void checkMaskDims(SysObjAdaptorSFun* block, int port) {
    if (!VELSimCommon::isInputVector(block, port) || bsGetInputPortWidth(block, port) != getRegisterLength(block)) {
        raiseError<comm::system::maskInLenNotPolyOrder>(block);
    }
}

void checkSizeDims(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    // Admits a single value, two elements without orientation, or a 1-by-2 row. A 2-by-1 column
    // has width 2 but is refused by the second test.
    if (dims->width > 2 || (dims->numDims >= 2 && dims->dims[0] == 2)) {
        raiseError<comm::system::inpOSizeWrongDim>(block);
    }
}

void followReference(SysObjAdaptorSFun* block, const DimsInfo_tag* dims) {
    // The output has a single column, so a reference with several columns cannot be followed.
    if (dims->numDims >= 2 && dims->dims[1] > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    // An oriented or one-dimensional signal gives its length in dims[0]; the total width stands in
    // when no dimensions are listed.
    const int rows = dims->numDims >= 1 ? dims->dims[0] : dims->width;
    bsSetOutputPortMatrixDimensions(block, 0, rows, 1);
}

// A scalar reset, or (frame-based) one column of one value per sample.
// A width of 0 would leave the per-sample reset reading an empty buffer.
void checkResetDims(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    const int width = dims->width;
    // A scalar reset suits every output mode, so it is accepted before the mode-dependent tests.
    if (width == 1) return;
    if (isVariableSizeOutput(block)) {
        raiseError<comm::system::resetNotsclVarSized>(block);
        return;
    }
    const int rows = dims->numDims >= 1 ? dims->dims[0] : width;
    // Width divided by rows is the number of columns: a 4-by-2 input gives 8 / 4 = 2 and is
    // refused. The test on rows avoids a division by zero.
    if (rows > 0 && width / rows > 1) {
        raiseError<comm::system::resetNotSclOrColVec>(block);
        return;
    }
    if (VELSimCommon::isInputUnoriented(block, port)) {
        raiseError<comm::system::resetWrongDim>(block);
        return;
    }
    const std::int32_t samples = truncateDialogValue(paramValue(block, kParamSamplesPerFrame));
    // A frame of 10 samples needs a reset of width 10, and a width of 5 is refused. When frames
    // are off or hold one sample, only a scalar would do, so control reaches the last error.
    if (isFrameBased(block) && samples != 1) {
        if (width != samples) raiseError<comm::system::resetWrongWidth>(block);
        return;
    }
    raiseError<dspshared::system::resetInputNotScalar>(block);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    // The dimensions must be stored first, because several of the checks read width and
    // orientation back from the port rather than from dims.
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    switch (inputPortRole(block, port)) {
        case PortRole::initialStates: checkInitialStatesDims(block, port); break;
        case PortRole::mask: checkMaskDims(block, port); break;
        case PortRole::size: checkSizeDims(block, port, dims); break;
        case PortRole::reference: followReference(block, dims); break;
        case PortRole::reset: checkResetDims(block, port, dims); break;
        case PortRole::none: break;
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun*, int, const DimsInfo_tag*) {}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    const int registerLength = getRegisterLength(block);
    for (int port = 0; port < bsGetNumInputPorts(block); ++port) {
        // A width of -1 marks a port that propagation left open; settled ports keep their
        // dimensions.
        if (bsGetInputPortWidth(block, port) != -1) continue;
        switch (inputPortRole(block, port)) {
            case PortRole::initialStates:
            // The defaults match the checks above: a full register column for states and mask, a
            // scalar reset and a 1-by-2 size.
            case PortRole::mask: bsSetInputPortMatrixDimensions(block, port, registerLength, 1); break;
            case PortRole::reset: bsSetInputPortMatrixDimensions(block, port, 1, 1); break;
            case PortRole::size: bsSetInputPortMatrixDimensions(block, port, 1, 2); break;
            case PortRole::reference:
                bsSetInputPortMatrixDimensions(block, port, 10, 1);
                // The output gets the same 10 rows as the reference default, but only if nothing
                // has set its width yet.
                if (bsGetOutputPortWidth(block, 0) == -1) bsSetOutputPortMatrixDimensions(block, 0, 10, 1);
                break;
            case PortRole::none: break;
        }
        // Stops at the first failure so that the remaining ports do not add to it.
        if (bsGetErrorStatus(block) != nullptr) return;
    }
}
