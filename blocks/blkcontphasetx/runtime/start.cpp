// mdlStart: the settings, the requirements the run relies on (repeated here
// whatever the simulation mode), and the object of the input type and
// output precision.
#include <cstdint>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "cpm/param_checks.h"
#include "foundation/callback_export.h"
#include "foundation/param_helpers.h"
#include "messages/messages.h"
#include "params/cpm_mod_params.h"
#include "runtime/CpmSFcnCache.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;
using VELSimCommon::dspParam;
namespace fragment = dspshared::systemmessagefragment;

constexpr VELSimCommon::ProductPrefix kComm = VELSimCommon::ProductPrefix::comm;

// The parameter readers hand back a value, not a success flag, so a failed read is recognised by
// the block's error status, which stays null until something sets it.
bool pendingError(SysObjAdaptorSFun* block) {
    return bsGetErrorStatus(block) != nullptr;
}

std::int32_t* intWork(SysObjAdaptorSFun* block, int index) {
    return static_cast<std::int32_t*>(bsGetDWork(block, index));
}

// Picks the row of the creator table from the input type. Whatever matches none of the four tests
// lands in row 0, so the numbers here and the order of the table must change together.
int inputSlot(SysObjAdaptorSFun* block) {
    if (VELSimCommon::isInputBoolean(block, 0)) return 1;
    if (VELSimCommon::isInputInt8(block, 0)) return 2;
    if (VELSimCommon::isInputInt16(block, 0)) return 3;
    if (VELSimCommon::isInputInt32(block, 0)) return 4;
    return 0;
}

// The filter reads sps columns of at least two rows, the prehistory run one
// or L - 1 bipolar symbols, the symbol stage at least one modulation index.
bool runRequirementsHold(SysObjAdaptorSFun* block, const CpmStartParams& s, const dspParam& filter,
                         const dspParam& prehistory) {
    if (s.coefficientCount == 0 || filter.getNumberOfColumns() != s.samplesPerSymbol) {
        cpmRefusePulseColumns(block, cpmModPulseParams());
        return false;
    }
    // The columns already equal samplesPerSymbol, so this count means a single row: with 8 samples
    // per symbol, 8 coefficients are refused and 16, which make two rows, pass.
    if (s.coefficientCount <= s.samplesPerSymbol) {
        cpmRefusePulseTooShort(block, cpmModPulseParams());
        return false;
    }
    // A single value is accepted for every pulse length. Otherwise the count must be exact: a
    // pulse length of 4 takes 1 or 3 values, and 2 are refused.
    const bool lengthFits = s.prehistoryCount == 1 || s.prehistoryCount == s.pulseLength - 1;
    if (!lengthFits || !isBipolarSymbolList(prehistory, s.maryNumber)) {
        cpmRefusePrehistory(block, cpmModPulseParams());
        return false;
    }
    if (s.modIndexCount < 1) {
        raiseParamError<comm::system::modIndexNotRealNonNeg>(block, kParamModulationIndex,
                                                          dspshared::systemmessagefragment::mapBlkModulationIndex());
        return false;
    }
    return true;
}

// Everything but the objects; false on a pending error.
bool gatherStartParams(SysObjAdaptorSFun* block, CpmStartParams& s) {
    // The pending error is tested after the reads that can fail, before their values are used
    // further on; maryNumber, for instance, must be good before the bits per symbol are derived
    // from it.
    s.block = block;
    s.maryNumber = readMaryNumber(block);
    if (pendingError(block)) return false;
    s.inputType = readInputType(block);
    if (pendingError(block)) return false;
    s.samplesPerSymbol = readSamplesPerSymbol(block);
    if (pendingError(block) || s.samplesPerSymbol < 1) return false;
    s.bitsPerSymbol = s.inputType == kBitInput ? bitsPerSymbolOfMary(s.maryNumber) : 1;
    s.isSingleRate = isCpmModSingleRate(block, 0);
    const int* inDims = bsGetInputPortDimensions(block, 0);
    const int rows = inDims != nullptr ? inDims[0] : bsGetInputPortWidth(block, 0);
    // A single-rate block counts symbols down the rows, a multirate one over the whole port width.
    // With 3 bits per symbol, 12 rows give 4 symbols.
    s.symbolsPerFrame = (s.isSingleRate ? rows : bsGetInputPortWidth(block, 0)) / s.bitsPerSymbol;
    s.outputWidth = bsGetOutputPortWidth(block, 0);
    s.mappingType = readMapping(block);
    if (pendingError(block)) return false;
    s.pulseLength = readPulseLength(block);
    if (pendingError(block)) return false;
    const dspParam prehistory(block, kComm, kParamPrehistory, fragment::mapBlkSymbolPrehistory());
    if (pendingError(block)) return false;
    const dspParam phaseOffset(block, kComm, kParamPhaseOffset, fragment::mapBlkPhaseOffset());
    if (pendingError(block)) return false;
    const dspParam filter(block, kComm, kParamFilter, fragment::mapBlkPulseShapingFilter());
    if (pendingError(block)) return false;
    // These point into the block's own work vectors, so whoever receives the settings reads and
    // writes the indices in place and must not free them.
    s.writeIndex = intWork(block, kWriteIndex);
    s.readIndex = intWork(block, kReadIndex);
    s.hCurrentIndex = intWork(block, kHCurrentIndex);
    s.tapDelayIndex = intWork(block, kTapDelayIndex);
    s.modIndexCount = VELSimCommon::GetRTPNumElements(block, kRtpModIdx);
    s.coefficientCount = filter.getNumberOfElements();
    s.prehistoryCount = prehistory.getNumberOfElements();
    // Both lengths are taken from the registered widths and not computed again, so they cannot
    // drift from what mdlSetWorkWidths allotted.
    s.tapDelayLength = bsGetDWorkWidth(block, kTapDelayBuff);
    s.outBuffLength = bsGetDWorkWidth(block, kOutBuff);
    s.isMultitasking = VELSimCommon::isModelMultiTasking(block);
    s.isMultirate = VELSimCommon::isBlockMultiRate(block, 0, 0);
    return runRequirementsHold(block, s, filter, prehistory);
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    CpmStartParams start;
    // Leaving here creates no object; the run callbacks test the user data for null before they
    // use it.
    if (!gatherStartParams(block, start)) {
        return;
    }
    const bool singleOutput = bsGetOutputPortDataType(block, 0) == 1;
    // The table holds two entries per input type, double output first and single second: an int16
    // input with single output gives 2 * 3 + 1 = 7.
    const CpmModCreator create = cpmModCreatorTable[2 * inputSlot(block) + (singleOutput ? 1 : 0)];
    try {
        // A failed allocation becomes a block error here, so that this exception does not leave
        // the callback.
        create(nullptr, 0, 0, start);
    } catch (const std::bad_alloc&) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblkcontphasetx")));
    }
}
