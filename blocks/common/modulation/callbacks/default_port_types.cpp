// The default-type callback of the demodulators: a still-open input becomes
// double, and then a still-open output too. A typed input changes nothing.
#include "modulation/shared_callbacks.h"
#include "modulation/type_rules.h"

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    setDefaultPortTypesToDouble(block, 0, 0, false, 0);
}
