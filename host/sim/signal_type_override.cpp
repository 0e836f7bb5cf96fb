// The model's data-type override as it reaches the host's own sources and
// sinks.
#include "callbackbridge/host_services.h"
#include "internal.h"

namespace sim::detail {

int overriddenSignalType(const SysObjAdaptorSFun* S, int dataType) {
    sysobj::host::DataTypeInfo info;
    if (!sysobj::host::findDataType(dataType, info) || !(info.isFloat || info.isFixpt)) return dataType;
    const int flag = sysobj::host::modelSettings(S).dataTypeOverride;
    return flag == 1 ? 0 : flag == 2 ? 1 : dataType;
}

}  // namespace sim::detail
