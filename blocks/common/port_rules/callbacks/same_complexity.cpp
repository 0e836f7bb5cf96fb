// Input 0 and output 0 carry the same complexity: a proposal for either
// sets both.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"

FOUNDATION_CALLBACK void mdlSetInputPortComplexSignal(SysObjAdaptorSFun* block, int port, int complex) {
    sysobj::bsSetInputPortComplexSignal(block, port, complex);
    sysobj::bsSetOutputPortComplexSignal(block, 0, complex);
}

FOUNDATION_CALLBACK void mdlSetOutputPortComplexSignal(SysObjAdaptorSFun* block, int port, int complex) {
    sysobj::bsSetOutputPortComplexSignal(block, port, complex);
    sysobj::bsSetInputPortComplexSignal(block, 0, complex);
}
