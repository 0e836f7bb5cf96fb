// The shared step callback of the blocks whose user data begins with their
// kernel (see kernel_record/record_kernel.h).
#include "callbackbridge/bs.h"
#include "kernel_record/record_kernel.h"

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int) {
    const auto* kernel = static_cast<const RecordKernel*>(sysobj::bsGetUserData(block));
    if (kernel == nullptr || *kernel == nullptr) return;
    (*kernel)(nullptr, nullptr, block);
}
