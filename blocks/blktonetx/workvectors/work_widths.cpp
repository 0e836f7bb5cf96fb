// mdlSetWorkWidths: the five work vectors, in the output port's own
// precision (so a data-type override cannot make the copy to the port read
// past them), every width formed in 64 bits within the limit.
#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "messages/comm_system.h"
#include "params/fsk_mod_params.h"
#include "runtime/fsk_work_vectors.h"
#include "velshared/velshared.h"

namespace {

// comm::system::sizeAboveBlockLimit naming the first size beyond the work
// vectors' limit: M (the phase tables), N, or the S x N output samples of a
// frame ("outputLookup").
void refuseWorkWidth(SysObjAdaptorSFun* block, std::int64_t m, std::int64_t n, std::int64_t s) {
    const std::string fieldN = VELSimCommon::dspParamField(kParamSamplesPerSymbol, kNameSamplesPerSymbol);
    std::string subject;
    if (m > kMaxFskEntries) {
        subject = VELSimCommon::dspParamField(kParamMaryNumber, dspshared::systemmessagefragment::mapBlkM()) +
                  ", the length of the phase tables,";
    } else if (n > kMaxFskEntries) {
        subject = fieldN;
    } else {
        subject = "The frame of S x N output samples (S the symbols of a frame of input 0, N " + fieldN + ")";
    }
    raiseErrorWithValues<comm::system::sizeAboveBlockLimit>(
        block,
        paramValuesText(block, {kParamMaryNumber, kParamSamplesPerSymbol}) + ", input 0 carries " +
            std::to_string(s) + " symbols per frame" +
            (m <= kMaxFskEntries && n <= kMaxFskEntries ? ", S x N = " + std::to_string(s * n) : std::string()),
        subject, kMaxFskEntries);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    using namespace sysobj;
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    if (getFskRateOption(block) == kFskRateByFrame && bsGetInputPortFrameData(block, 0) == 0) {
        bsSetWarnForFrameUpgrade(block);
    }
    const std::int64_t m = readFskMaryNumber(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    const std::int64_t n = readFskSamplesPerSymbol(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    const std::int64_t w = bsGetInputPortWidth(block, 0);
    const bool singleRate = isFskSingleRate(block, 0);
    if (!singleRate && bsGetSolverMode(block) == 2) {
        VELSimCommon::dspError(block, comm::system::taskingNotSingle());
        return;
    }
    const bool bitInput = getFskInputType(block) == kFskBitInput;
    if (bsGetErrorStatus(block) != nullptr) return;
    const std::int64_t k = bitInput && m >= 2 ? fskBitsPerSymbol(static_cast<int>(m)) : 1;
    const std::int64_t s = bitInput ? w / k : w;
    // Each factor bounded before the product: no product exceeds 2^52.
    if (m > kMaxFskEntries || n > kMaxFskEntries || s > kMaxFskEntries || s * n > kMaxFskEntries) {
        refuseWorkWidth(block, m, n, s);
        return;
    }
    const int type = bsGetOutputPortDataType(block, 0) == 1 ? 1 : 0;
    const bool discontinuous = getFskPhaseType(block) != 1;
    if (!bsSetNumDWork(block, kNumFskWorkVectors)) return;
    configureDWork(block, "inputLookup", kInputLookup, static_cast<int>(s), 0, 6, 1);
    configureDWork(block, "outputLookup", kOutputLookup, static_cast<int>(s * n), 1, type, 1);
    configureDWork(block, "FSKModPhase", kFskModPhase, discontinuous ? static_cast<int>(m) : 1, 0, type, 1);
    configureDWork(block, "FSKModPhInc", kFskModPhInc, static_cast<int>(m), 0, type, 1);
    configureDWork(block, "outputIdx", kOutputIdx, 1, 0, 6, 1);
    bsSupportsMultipleExecInstances(block, false);
}
