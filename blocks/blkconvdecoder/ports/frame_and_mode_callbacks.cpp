// Frame setting and dimensions mode (fixed or variable size) of the ports.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "ports/port_callbacks.h"
#include "ports/puncture_pattern.h"

using namespace sysobj;

// A setting on the coded input (port 0) is copied to the erasure input, when there is one, and to
// the output. A setting on the erasure input is copied back to port 0 and the output, so these
// ports end with one frame setting whichever is set first. With erasures off, port 1 is not the
// erasure input and its setting goes no further.
FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frame) {
    bsSetInputPortFrameData(block, port, frame);
    const bool erasure = isErasurePortOn(block);
    if (port == 0) {
        if (isPuncturingOn(block)) {
            const VELSimCommon::dspParam view(block, VELSimCommon::ProductPrefix::comm, kParamPunctureVector,
                                              dspshared::systemmessagefragment::mapBlkPunctureVector());
            // The view's sizes are read only when no error is pending.
            if (bsGetErrorStatus(block) != nullptr) {
                return;
            }
            // The shape counts as well as the contents: a 6x1 vector passes, while a 1x6 vector
            // with the same elements is refused.
            if (view.getNumberOfColumns() != 1) {
                raiseErrorWithValues<comm::system::puncVecNotColVec>(
                    block,
                    paramValueText(block, kParamPunctureVector) + ", " + std::to_string(view.getNumberOfRows()) + "x" +
                        std::to_string(view.getNumberOfColumns()),
                    VELSimCommon::dspParamField(kParamPunctureVector,
                                                dspshared::systemmessagefragment::mapBlkPunctureVector()));
                return;
            }
            // The counts themselves are dropped here. The call is made for its test, which raises
            // an error when the vector keeps no position.
            PunctureCounts counts;
            if (!readKeptPunctureCounts(block, counts)) {
                return;
            }
        }
        if (erasure) {
            bsSetInputPortFrameData(block, 1, frame);
        }
        bsSetOutputPortFrameData(block, 0, frame);
    } else if (port == 1 && erasure) {
        bsSetInputPortFrameData(block, 0, frame);
        bsSetOutputPortFrameData(block, 0, frame);
    }
}

FOUNDATION_CALLBACK void mdlSetInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode) {
    bsSetInputPortDimensionsMode(block, port, mode);
    if (port == 0) {
        bsSetOutputPortDimensionsMode(block, 0, mode);
    }
    // Tested for a mode set on either port, after the mode has been stored.
    if (mode == VARIABLE_DIMS_MODE && isErasurePortOn(block)) {
        raiseError<comm::system::varSzNotSupErasures>(block);
    }
}
