// mdlOutputs: the information bits packed into bytes (a non-binary element
// stops the step, the output unchanged), the parity bits from the LDPC
// encoding kernel, the codeword unpacked into the output's type.
#include <cstdint>
#include <cstring>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "lnkrt/ldpc.h"
#include "messages/comm_system.h"
#include "params/encoder_params.h"
#include "runtime/bit_packing.h"

using namespace sysobj;

namespace {

// The index must be one that mdlSetWorkWidths has registered. It registers all ten as int32, which
// is what the cast relies on.
const int32_t* runTimeParam(SysObjAdaptorSFun* block, int index) {
    return static_cast<const int32_t*>(bsGetRunTimeParamInfo(block, index)->data);
}

}  // namespace

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int) {
    const int32_t K = readParam(block, kParamInfoBits);
    const int32_t parity = readParam(block, kParamParityBits);
    auto* info = static_cast<int8_t*>(bsGetDWork(block, kDWorkInput));
    auto* codeword = static_cast<int8_t*>(bsGetDWork(block, kDWorkOutput));
    // A refusal at element j leaves the first j bytes of info overwritten, but codeword still
    // holds what it had before the step.
    if (!packInputBits(info, bsGetInputPortSignal(block, 0), K, bsGetInputPortDataType(block, 0))) {
        raiseError<comm::system::inputNotBinaryValue>(block);
        return;
    }
    // The third work vector is declared only when reordering is on, so it is fetched under the
    // same test; otherwise the kernel gets a null pointer.
    auto* reorder = reorderRows(block) ? static_cast<int8_t*>(bsGetDWork(block, kDWorkReorder)) : nullptr;
    const auto method = static_cast<int8_t>(readParam(block, kParamMethod));
    // Parity goes straight to its final place behind the information bits: K = 4 and N - K = 3 put
    // it in bytes 4 to 6 of codeword.
    LDPCEncodeKernel(info, codeword + K, K, parity, method, runTimeParam(block, kRtpARowIndices),
                     runTimeParam(block, kRtpARowStartLoc), runTimeParam(block, kRtpAColumnSum),
                     runTimeParam(block, kRtpBRowIndices), runTimeParam(block, kRtpBRowStartLoc),
                     runTimeParam(block, kRtpBColumnSum), runTimeParam(block, kRtpLRowIndices),
                     runTimeParam(block, kRtpLRowStartLoc), runTimeParam(block, kRtpLColumnSum),
                     runTimeParam(block, kRtpRowOrder), reorder);
    // Fills only bytes 0 to K - 1, so the parity already written from byte K on stays intact.
    std::memcpy(codeword, info, static_cast<size_t>(K));
    unpackOutputBits(bsGetOutputPortSignal(block, 0), codeword, K + parity, bsGetOutputPortDataType(block, 0));
}
