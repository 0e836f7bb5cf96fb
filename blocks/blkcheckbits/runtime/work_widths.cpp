// mdlSetWorkWidths: a discrete rate, the table published as "CRCTable"
// (256 uint32 entries, built in a scratch buffer), and the variable-size
// rule of output 0.
#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "checkbits/CrcKernels.h"
#include "foundation/block_buffer.h"
#include "foundation/callback_export.h"
#include "hostutil/hostutil.h"
#include "params/crc_params.h"
#include "ports/port_callbacks.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr int kUint32 = 7;

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    // A sample time of 0.0 means a continuous rate, which is refused before any run-time parameter
    // is set up.
    if (bsGetSampleTime(block, 0) == 0.0) {
        raiseError<dspshared::system::sampleTimeNotDiscrete>(block);
        return;
    }
    bsSupportsMultipleExecInstances(block, true);
    // The parameter count has to be declared before the table can be registered at index
    // kRtpCrcTable.
    if (!bsSetNumRunTimeParams(block, 1)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    const std::uint32_t polynomial = low32(readPolynomial(block));
    const auto r = static_cast<int>(readCrcLength(block));  // 0 .. 32 after the checks
    const HostBuffer<std::uint32_t> table(static_cast<std::uint32_t*>(utCalloc(kCrcTableSize, sizeof(std::uint32_t))));
    // Covers both an error already recorded on the block and a null allocation, so buildCrcTable
    // is not handed a null buffer.
    if (bsGetErrorStatus(block) != nullptr || table == nullptr) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string());
        return;
    }
    buildCrcTable(polynomial, r, table.get());
    const int dims[2] = {kCrcTableSize, 1};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, table.get(), 2, dims, kUint32, 0, kRtpCrcTable, "CRCTable", kUint32, 0,
                                           0, 0, nullptr);
    // The creation call's result is read through the block's error status; on failure no size rule
    // is added.
    if (bsGetErrorStatus(block) != nullptr) return;

    // A fixed-size output 0 needs no rule, as its dimensions were settled during propagation.
    if (bsGetOutputPortDimensionsMode(block, 0) == VARIABLE_DIMS_MODE) {
        bsSetSignalSizesComputeType(block, 0);
        // Static storage keeps the index list alive after this callback returns, since the rule
        // holds only a pointer to it. The single entry makes output 0 depend on input 0.
        static const int dependsOn[1] = {0};
        const DimsDependInfo_T rule{dependsOn, 1, setOutputDims, setOutputDimsORVCGFcn};
        bsAddOutputDimsDependencyRule(block, 0, &rule);
    }
}
