// The default-type callback of blocks whose output type is fixed at sizing:
// a still-open input becomes double; the output is left alone.
#include "modulation/shared_callbacks.h"
#include "modulation/type_rules.h"

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    setDefaultInputTypeToDouble(block, 0);
}
