// Complexity: input and output agree; an unsigned fixed-point port is real.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

// Stores the request on the named port, then brings port 0 of the other side into line. Either
// side may be set first, so both directions are handled here.
void propagatePortComplexity(SysObjAdaptorSFun* block, int port, int complex, bool isOutput) {
    // Any nonzero request becomes 1, so a -1 read back below can only mean a port that is still
    // open.
    const int requested = complex != 0 ? 1 : 0;
    if (isOutput) {
        bsSetOutputPortComplexSignal(block, port, requested);
    } else {
        bsSetInputPortComplexSignal(block, port, requested);
    }
    const bool unsignedFixpt =
        isOutput ? VELSimCommon::isOutputPortUnsignedFixpt(block, 0) : VELSimCommon::isInputPortUnsignedFixpt(block, 0);
    if (unsignedFixpt && requested == 1) {
        raiseError<dspshared::system::unsgnFixptNotReal>(block);
        return;
    }
    // Read after the setter above, so one of the two values is the new request. An open port takes
    // the other's value; two settled ports must agree.
    const int in = bsGetInputPortComplexSignal(block, 0);
    const int out = bsGetOutputPortComplexSignal(block, 0);
    if (in == -1) {
        bsSetInputPortComplexSignal(block, 0, out);
    } else if (out == -1) {
        bsSetOutputPortComplexSignal(block, 0, in);
    } else if (in != out) {
        // The input decides the message: complex input with real output, or the reverse.
        if (in == 1) {
            raiseError<dspshared::system::outputNotComplexInCplx>(block);
        } else {
            raiseError<dspshared::system::outNotRealInReal>(block);
        }
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortComplexSignal(SysObjAdaptorSFun* block, int port, int complex) {
    propagatePortComplexity(block, port, complex, false);
}

FOUNDATION_CALLBACK void mdlSetOutputPortComplexSignal(SysObjAdaptorSFun* block, int port, int complex) {
    propagatePortComplexity(block, port, complex, true);
}
