// The model's data-type override as it reaches the host's own sources and
// sinks.
#include "callbackbridge/host_services.h"
#include "internal.h"

namespace sim::detail {

int overriddenSignalType(const SysObjAdaptorSFun* S, int dataType) {
    return overriddenSignalType(dataType, sysobj::host::modelSettings(S).dataTypeOverride);
}

int overriddenSignalType(int dataType, int dataTypeOverride) {
    sysobj::host::DataTypeInfo info;
    if (!sysobj::host::findDataType(dataType, info) || !(info.isFloat || info.isFixpt)) return dataType;
    return dataTypeOverride == 1 ? 0 : dataTypeOverride == 2 ? 1 : dataType;
}

}  // namespace sim::detail
