// The equalizer's code-generation callback: one CGMLSEEQ for the dialog's
// settings and the port sizes, built, run and destroyed.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGMLSEEQ.h"
#include "messages/messages.h"
#include "mlse/MlseTrellis.h"
#include "params/mlse_params.h"
#include "velshared/rtp.h"
#include "velshared/velshared.h"

// Gathers the sizes and flags that shape the generated equalizer, then hands them to a generator
// that emits the code. The order matters: samples per symbol must be read before the channel
// memory, and the state count follows from the constellation size and that memory. Memory
// exhaustion while the generator is built or run becomes a block error instead of an exception
// leaving the callback.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context)
{
    int32_t m = 0;
    {
        const VELSimCommon::dspParam constellation(block, VELSimCommon::ProductPrefix::comm, kParamConstellationReal,
                                                   dspshared::systemmessagefragment::mapBlkSignalConstellationReal());
        if (sysobj::bsGetErrorStatus(block) != nullptr) {
            return;
        }
        m = constellation.getNumberOfElements();
    }
    const int32_t depth = tracebackDepth(block);
    const int32_t sps = samplesPerSymbol(block);
    const int32_t l = readChannelMemory(block, sps);
    const bool preamble = usePreamble(block);
    const bool postamble = usePostamble(block);
    // A switched-off preamble counts as length 0 without its run-time parameter being looked up.
    const int32_t preLen =
        preamble ? VELSimCommon::GetRTPNumElements(block, getRunTimeParamIndex(block, kRtpPreamble)) : 0;
    const int32_t postLen =
        postamble ? VELSimCommon::GetRTPNumElements(block, getRunTimeParamIndex(block, kRtpPostamble)) : 0;
    // Port width in whole symbols less the preamble: 40 samples at 4 per symbol with a preamble of
    // 2 give 8. Postamble symbols stay counted.
    const int32_t numSym = sysobj::bsGetInputPortWidth(block, 0) / sps - preLen;
    // mdlSetWorkWidths has bounded N.
    const auto n = static_cast<int32_t>(trellisStateCount(m, l));
    const bool port = channelFromPort(block);
    const bool complexChannel = port && sysobj::bsGetInputPortComplexSignal(block, 1) == 1;
    try {
        auto generator = std::make_unique<CGMLSEEQ>(block, context, m, depth, sps, preLen, postLen, numSym, l, n, port,
                                                    hasResetPort(block), preamble, postamble, complexChannel,
                                                    continuousMode(block));
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblktrelliseq")));
    }
}
