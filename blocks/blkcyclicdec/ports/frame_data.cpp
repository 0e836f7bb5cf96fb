// mdlSetInputPortFrameData: both inputs and every output share the frame mode.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/decoder_params.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData) {
    bsSetInputPortFrameData(block, port, frameData);
    // The frame mode goes to the other input as well: 0 passes it to 1, and 1 to 0. Without an
    // erasure input there is no second port to set.
    if (hasErasureInput(block)) bsSetInputPortFrameData(block, port == 0 ? 1 : 0, frameData);
    bsSetOutputPortFrameData(block, 0, frameData);
    if (hasErrorCountOutput(block)) bsSetOutputPortFrameData(block, 1, frameData);
}
