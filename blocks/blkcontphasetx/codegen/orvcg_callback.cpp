// The modulator's code-generation callback: the dialog settings it reads,
// the run-time object's settings, one ORVCGCPMmod built, run and destroyed.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/ORVCGCPMmod.h"
#include "foundation/callback_export.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/cpm_mod_params.h"
#include "runtime/CpmSFcnCache.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

// Builds the code generator for a started block and runs it. The settings come from three places:
// the cache object kept as user data, the dialog parameters, and the widths of work vectors
// already declared. Everything is gathered first, with a return as soon as a dialog read posts an
// error, so the generator is built only from complete settings.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    using namespace sysobj;
    using VELSimCommon::dspParam;
    namespace fragment = dspshared::systemmessagefragment;
    constexpr VELSimCommon::ProductPrefix kComm = VELSimCommon::ProductPrefix::comm;
    // Without the object mdlStart builds (a failed start, or after the end
    // of the run) there is nothing to describe.
    const auto* cache = static_cast<const CpmSFcnCache*>(bsGetUserData(block));
    if (cache == nullptr) {
        raiseError<comm::system::codeGenNeedsStartedBlock>(block);
        return;
    }
    // These objects stay alive to the end of the function, because the constructor call below
    // still asks some of them for their element counts.
    const dspParam mapping(block, kComm, kParamMapping, fragment::mapBlkMappingType());
    if (bsGetErrorStatus(block) != nullptr) return;
    const dspParam pulseLength(block, kComm, kParamPulseLength, fragment::mapBlkPulseLength());
    if (bsGetErrorStatus(block) != nullptr) return;
    const dspParam prehistory(block, kComm, kParamPrehistory, fragment::mapBlkSymbolPrehistory());
    if (bsGetErrorStatus(block) != nullptr) return;
    const dspParam phaseOffset(block, kComm, kParamPhaseOffset, fragment::mapBlkPhaseOffset());
    if (bsGetErrorStatus(block) != nullptr) return;
    const dspParam filter(block, kComm, kParamFilter, fragment::mapBlkPulseShapingFilter());
    if (bsGetErrorStatus(block) != nullptr) return;

    const int32_t modIndexCount = VELSimCommon::GetRTPNumElements(block, kRtpModIdx);
    const int32_t l = truncateDialogValue(pulseLength.getRealValueAsDouble(0));
    const int32_t mappingType = truncateDialogValue(mapping.getRealValueAsDouble(0));
    // Both lengths are taken from the declared vectors, so the generated clearing loops cover
    // exactly the elements that exist.
    const int32_t tapDelayLength = bsGetDWorkWidth(block, kTapDelayBuff);
    const int32_t outBuffLength = bsGetDWorkWidth(block, kOutBuff);
    const bool singleRate = isCpmModSingleRate(block, 0);
    const bool multitasking = VELSimCommon::isModelMultiTasking(block);
    const bool multirate = VELSimCommon::isBlockMultiRate(block, 0, 0);
    try {
        // Symbols per frame and output width fill two positions each, to match the constructor's
        // parameter list; it ignores the second pair.
        auto generator = std::make_unique<ORVCGCPMmod>(
            block, context, cache->inputType, mappingType, cache->maryNumber, cache->bitsPerSymbol, multirate,
            multitasking, cache->samplesPerSymbol, singleRate, cache->symbolsPerFrame, cache->outputWidth,
            outBuffLength, tapDelayLength, cache->symbolsPerFrame, cache->outputWidth, l,
            prehistory.getNumberOfElements(), phaseOffset.getNumberOfElements(), filter.getNumberOfElements(),
            modIndexCount, 1);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        // A failed allocation while building or running the generator ends as a block error
        // instead of an exception leaving the callback.
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkcontphasetx"));
    }
}
