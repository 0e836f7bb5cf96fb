/*
 * Sets up a block's work vectors and clears those that hold doubles. The same name serves as the
 * vector's name and as its identifier.
 */
#include "foundation/dwork_helpers.h"

#include <cstddef>
#include <cstring>

#include "callbackbridge/bs.h"

void configureDWork(SysObjAdaptorSFun* block, const char* name, int index, int width, int complexity, int dataTypeId,
                    int usageType) {
    sysobj::bsSetDWorkName(block, index, name);
    sysobj::bsSetDWorkWidth(block, index, width);
    sysobj::bsSetDWorkComplexSignal(block, index, complexity);
    sysobj::bsSetDWorkDataType(block, index, dataTypeId);
    sysobj::bsSetDWorkUsageType(block, index, usageType);
    sysobj::bsSetDWorkORVIdentifier(block, index, name);
    sysobj::bsSetDWorkORVTypeQualifier(block, index, "");
    sysobj::bsSetDWorkORVStorageClass(block, index, 0);
}

// The data type is not checked, so the vector must hold doubles: the size is counted in units of
// sizeof(double). A vector without elements or without memory is left alone.
void clearDoubleDWork(SysObjAdaptorSFun* block, int index) {
    const int width = sysobj::bsGetDWorkWidth(block, index);
    if (width <= 0) {
        return;
    }
    void* data = sysobj::bsGetDWork(block, index);
    if (data == nullptr) {
        return;
    }
    // The width counts elements, and a complex element takes two doubles: width 3 gives 6 doubles
    // when complex and 3 when real.
    const std::size_t halves = sysobj::bsGetDWorkComplexSignal(block, index) == 1 ? 2 : 1;
    const std::size_t count = static_cast<std::size_t>(width) * halves;
    if (halves == 2) {
        double* values = static_cast<double*>(data);
        for (std::size_t i = 0; i < count; ++i) {
            values[i] = 0.0;
        }
    } else {
        // All bits zero is 0.0 for an IEEE 754 double, so clearing bytes gives the same values as
        // the loop above.
        std::memset(data, 0, count * sizeof(double));
    }
}
