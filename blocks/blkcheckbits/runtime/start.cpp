// mdlStart: the kernel record, with the kernel chosen by the input's data
// type; the step kernels, which hand the step's buffers to the segment
// kernels.
#include <array>

#include "callbackbridge/bs.h"
#include "checkbits/CrcKernels.h"
#include "foundation/callback_export.h"
#include "kernel_record/record_kernel.h"
#include "params/crc_params.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

// The user data: one word, the kernel that mdlOutputs calls.
struct CrcKernelRecord {
    RecordKernel kernel;
};

CrcFrame frameOf(SysObjAdaptorSFun* block) {
    CrcFrame f;
    f.polynomial = low32(readPolynomial(block));
    f.r = static_cast<int>(readCrcLength(block));
    f.initialState = low32(readInitialState(block));
    f.segments = readChecksumsPerFrame(block);
    f.inWidth = bsGetCurrentInputPortWidth(block, 0);
    f.outWidth = bsGetCurrentOutputPortWidth(block, 0);
    f.table = static_cast<const std::uint32_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpCrcTable));
    return f;
}

template <class T>
void detectCrc(void*, void*, SysObjAdaptorSFun* block) {
    detectCrcFrame(static_cast<const T*>(bsGetInputPortSignal(block, 0)),
                   static_cast<T*>(bsGetOutputPortRealSignal(block, 0)),
                   static_cast<T*>(bsGetOutputPortRealSignal(block, 1)), frameOf(block));
}

void detectCrcDouble(void* a, void* b, SysObjAdaptorSFun* block) { detectCrc<double>(a, b, block); }
void detectCrcBoolean(void* a, void* b, SysObjAdaptorSFun* block) { detectCrc<std::uint8_t>(a, b, block); }

constexpr std::array<RecordKernel, 2> kKernels = {detectCrcDouble, detectCrcBoolean};
constexpr int kDouble = 0;
constexpr int kBoolean = 8;

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int type = bsGetInputPortDataType(block, 0);
    if (type != kDouble && type != kBoolean) {
        raiseError<dspshared::system::invalidDataTp>(block);
        return;
    }
    // bnCalloc records memoryAllocationFailed itself when it gives null.
    auto* record = static_cast<CrcKernelRecord*>(VELSimCommon::bnCalloc(block, 1, sizeof(CrcKernelRecord)));
    if (record == nullptr) return;
    bsSetUserData(block, record);
    record->kernel = kKernels[type == kDouble ? 0 : 1];
}
