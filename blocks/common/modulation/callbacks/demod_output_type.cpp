// The output-type callback of the hard-decision demodulators that keep M in
// dialog parameter 0 and the output form in parameter 1.
#include "modulation/shared_callbacks.h"
#include "modulation/type_rules.h"

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    setDemodOutputPortDataType(block, port, typeId, getMinOutputWordLength(block));
}
