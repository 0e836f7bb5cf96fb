// The demodulator's code-generation callback: the dialog's settings read in
// order, then one CGCPMDemod built, run and destroyed.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGCPMDemod.h"
#include "codegen/code_sizes.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "params/cpm_params.h"
#include "runtime/block_settings.h"
#include "velshared/velshared.h"

namespace {

namespace fragment = dspshared::systemmessagefragment;

}  // namespace

// Generates nothing if a setting cannot be read: the error status left on the block is then the
// only result.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    using sysobj::bsGetErrorStatus;
    std::int32_t values[7] = {};
    // M, output type, mapping, sps, L, D and P, in this order.
    auto read = [&](int slot, int index, const resource_core::BaseMsgID& field) {
        // The slot is written even when the read fails, so the result must be tested before the
        // value is used.
        values[slot] = readTruncatedParam(block, index, field);
        return bsGetErrorStatus(block) == nullptr;
    };
    // The || chain stops at the first failed read, so no later setting is read once the block
    // carries an error.
    if (!read(0, kParamMaryNumber, fragment::mapBlkMaryNumber()) ||
        !read(1, kParamOutputType, fragment::mapBlkOutputType()) ||
        !read(2, kParamMapping, fragment::mapBlkMappingType()) ||
        !read(3, kParamSamplesPerSymbol, fragment::mapBlkSamplesPerSymbol()) ||
        !read(4, kParamPulseLength, fragment::mapBlkPulseLength()) ||
        !read(5, kParamTracebackLength, fragment::mapBlkTracebackLength()) ||
        !read(6, kParamIndexDenominator, fragment::mapBlkModulationIndexP())) {
        return;
    }
    const std::int32_t m = values[0];
    const auto outputType = static_cast<std::uint8_t>(values[1]);
    const auto mapping = static_cast<std::uint8_t>(values[2]);
    const std::int32_t bits = codeBitsPerSymbol(m, outputType);
    const std::int32_t indexCount = VELSimCommon::GetRTPNumElements(block, kRtpModIndex);
    // A failed allocation while the generator is built or run becomes a block error instead of
    // leaving the callback as an exception.
    try {
        // L goes before sps and P before D, hence slots 4, 3, 6, 5. All are int32, so a swapped
        // pair would still compile.
        auto generator = std::make_unique<CGCPMDemod>(block, context, m, outputType, mapping, values[4], values[3],
                                                      values[6], values[5], bits, indexCount);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblkcontphaserx")));
    }
}
