// mdlOutputs: one frame reordered by the table, element by element as raw
// bytes (both parts of a complex element together), so every data type is
// moved unchanged. The block keeps no state; mdlTerminate has nothing to do.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/perm_params.h"
#include "velshared/predicates.h"

using namespace sysobj;
using namespace perm;

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*tid*/) {
    const bsParamRec_tag* table = bsGetRunTimeParamInfo(block, kRtpElements);
    if (table == nullptr || table->data == nullptr) {
        return;
    }
    const auto* elements = static_cast<const std::int32_t*>(table->data);
    const std::int32_t mode = readMode(block);
    const int width = bsGetOutputPortWidth(block, 0);
    if (width != table->numElements || bsGetInputPortWidth(block, 0) != width) {
        return;  // the port rules keep the three equal
    }
    const std::size_t bytes = static_cast<std::size_t>(bsGetDataTypeSize(block, bsGetInputPortDataType(block, 0))) *
                              (VELSimCommon::isInputComplex(block, 0) ? 2u : 1u);
    const auto* in = static_cast<const unsigned char*>(bsGetInputPortSignal(block, 0));
    auto* out = static_cast<unsigned char*>(bsGetOutputPortSignal(block, 0));
    if (mode == kModeInterleave) {
        for (int i = 0; i < width; ++i) {
            std::memcpy(out + static_cast<std::size_t>(i) * bytes,
                        in + static_cast<std::size_t>(elements[i] - 1) * bytes, bytes);
        }
    } else if (mode == kModeDeinterleave) {
        for (int i = 0; i < width; ++i) {
            std::memcpy(out + static_cast<std::size_t>(elements[i] - 1) * bytes,
                        in + static_cast<std::size_t>(i) * bytes, bytes);
        }
    }
}

FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* /*block*/) {}
