// Connects the fixed-point library to the block record: how a value learns
// its block's min/max logging mode, and how a production-hardware
// description is filled from the model's settings.
#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "internal.h"
#include "numformat/HardwareTypes.h"
#include "velnumeric/FixptLog.h"

namespace sim::detail {

namespace {
int loggingModeOf(SysObjAdaptorSFun* S) {
    int mode = 3;
    sysobj::bsGetMinMaxOverflowLogging(S, &mode);
    return mode;
}

void fillProdHardware(fxpProdHardware* hw, const sysobj::host::ModelSettings& s) {
    hw->setHWDeviceType(s.prodHWDeviceType);
    hw->setHWIntegerWordlengths(HWIntegerWordLengths(static_cast<unsigned>(s.prodHWCharBits),
                                                     static_cast<unsigned>(s.prodHWShortBits),
                                                     static_cast<unsigned>(s.prodHWIntBits),
                                                     static_cast<unsigned>(s.prodHWLongBits)));
}
}  // namespace

void installFixedPointHooks() {
    VELDSPFixpt::setMinMaxLoggingModeFcn(&loggingModeOf);
    sysobj::host::setProdHWFiller(&fillProdHardware);
}

}  // namespace sim::detail
