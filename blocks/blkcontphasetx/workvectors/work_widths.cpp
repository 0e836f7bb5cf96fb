// mdlSetWorkWidths: the eleven work vectors by index, within their limits,
// and the four run-time parameters in the output's precision.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "messages/messages.h"
#include "params/cpm_mod_params.h"
#include "params/size_refusals.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;
using VELSimCommon::dspParam;
namespace fragment = dspshared::systemmessagefragment;

constexpr int kInt32 = 6;

bool pendingError(SysObjAdaptorSFun* block) {
    return bsGetErrorStatus(block) != nullptr;
}

// The parameter object lives only for this call; just its count and, on request, its complexity
// are kept. The count means nothing until the caller has checked for a pending error.
std::int64_t elementCount(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field,
                          bool* complex = nullptr) {
    const dspParam param(block, VELSimCommon::ProductPrefix::comm, index, field);
    if (complex != nullptr) {
        *complex = param.isComplex();
    }
    return param.getNumberOfElements();
}

// Everything the widths follow from; false on a pending read error.
bool readDimensions(SysObjAdaptorSFun* block, CpmModDimensions& dims, bool& filterComplex,
                    std::int64_t& numInitialConditions) {
    const int inputType = readInputType(block);
    if (pendingError(block)) {
        return false;
    }
    const int m = readMaryNumber(block);
    if (pendingError(block)) {
        return false;
    }
    // A bit input spends several elements on one symbol, other inputs spend one. An M below 2
    // leaves k at 1, so the helper is asked only about an alphabet of at least two symbols.
    dims.k = inputType == kBitInput && m >= 2 ? bitsPerSymbolOfMary(m) : 1;
    dims.inWidth = bsGetInputPortWidth(block, 0);
    const int* inDims = bsGetInputPortDimensions(block, 0);
    // Without a dimensions array the port counts as one column, whose rows are its width.
    dims.rows = inDims != nullptr ? inDims[0] : dims.inWidth;
    dims.outWidth = bsGetOutputPortWidth(block, 0);
    dims.singleRate = isCpmModSingleRate(block, 0);
    dims.sps = readSamplesPerSymbol(block);
    if (pendingError(block)) {
        return false;
    }
    dims.numCoef = elementCount(block, kParamFilter, fragment::mapBlkPulseShapingFilter(), &filterComplex);
    if (pendingError(block)) {
        return false;
    }
    numInitialConditions = elementCount(block, kParamOutputBufferIc, fragment::mapBlkOutbufInitCondition());
    if (pendingError(block)) {
        return false;
    }
    dims.l = readPulseLength(block);
    if (pendingError(block)) {
        return false;
    }
    // This is the last read, so its error is reported through the return value below and needs no
    // branch of its own.
    dims.numPre = elementCount(block, kParamPrehistory, fragment::mapBlkSymbolPrehistory());
    return !pendingError(block);
}

// The plain registration of the vectors not set up through configureDWork.
void setPlainDWork(SysObjAdaptorSFun* block, int index, const char* name, std::int64_t width, int type,
                   int complex = -1) {
    // The cast loses nothing, because computeCpmModWorkWidths has refused widths above 2^26 before
    // any vector is registered. The default complex of -1 makes no complexity call at all, which
    // is how the integer indices are registered.
    bsSetDWorkWidth(block, index, static_cast<int>(width));
    bsSetDWorkDataType(block, index, type);
    bsSetDWorkName(block, index, name);
    if (complex >= 0) {
        bsSetDWorkComplexSignal(block, index, complex);
    }
}

// Must run after bsSetNumDWork, which makes room for these indices, and only with widths free of a
// fault. The names and types describe the same storage that mdlStart later fetches by index, where
// the four index vectors are read as 32-bit integers, so a type changed here must change there
// too.
void registerWorkVectors(SysObjAdaptorSFun* block, const CpmModWorkWidths& w, int outType, int outBuffComplex) {
    const auto width = [&w](int i) { return static_cast<int>(w.width[static_cast<std::size_t>(i)]); };
    setPlainDWork(block, kTapDelayIndex, "TapDelayIndex", 1, kInt32);
    configureDWork(block, "H_CURRENT_INDEX", kHCurrentIndex, 1, 0, kInt32, 1);
    setPlainDWork(block, kWriteIndex, "WriteIndex", 1, kInt32);
    setPlainDWork(block, kReadIndex, "ReadIndex", 1, kInt32);
    // OutBuff is the one vector whose complexity varies with the block; TmpOut is registered as
    // complex and Prehistory as real whatever the input and filter are.
    setPlainDWork(block, kOutBuff, "OutBuff", width(kOutBuff), outType, outBuffComplex);
    configureDWork(block, "TapDelayBuff", kTapDelayBuff, width(kTapDelayBuff), 0, outType, 1);
    configureDWork(block, "phaseState", kPhaseState, 1, 0, outType, 1);
    configureDWork(block, "phaseVector", kPhaseVector, width(kPhaseVector), 0, outType, 2);
    configureDWork(block, "bin2intVector", kBin2IntVector, width(kBin2IntVector), 0, outType, 2);
    setPlainDWork(block, kPrehistory, "Prehistory", width(kPrehistory), outType, 0);
    setPlainDWork(block, kTmpOut, "TmpOut", width(kTmpOut), outType, 1);
}

// The number of parameters is set before any is registered. Each is registered in the output's
// data type. mdlStart takes its modulation index count from the kRtpModIdx entry, so that entry
// must stay registered under this index.
bool registerRunTimeParams(SysObjAdaptorSFun* block, int outType) {
    if (!bsSetNumRunTimeParams(block, kNumCpmModRunTimeParams)) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return false;
    }
    bsRegDlgParamAsRunTimeParam(block, kParamFilter, kRtpFilterArg, "FILTER_ARG", outType);
    if (pendingError(block)) {
        return false;
    }
    bsRegDlgParamAsRunTimeParam(block, kParamPhaseOffset, kRtpPhaseOffset, "PHASE_OFFSET", outType);
    if (pendingError(block)) {
        return false;
    }
    bsRegDlgParamAsRunTimeParam(block, kParamPrehistory, kRtpInitialFilterData, "INITIAL_FILTER_DATA", outType);
    // Follows the prehistory registration without a check in between; the status test below covers
    // both.
    bsRegDlgParamAsRunTimeParam(block, kParamModulationIndex, kRtpModIdx, "MOD_IDX", outType);
    return !pendingError(block);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    // This only warns; sizing goes on as usual.
    if (getCpmModRateOption(block) == kRateByFrame && bsGetInputPortFrameData(block, 0) != 1) {
        bsSetWarnForFrameUpgrade(block);
    }
    CpmModDimensions dims;
    bool filterComplex = false;
    std::int64_t numInitialConditions = 0;
    if (!readDimensions(block, dims, filterComplex, numInitialConditions)) {
        return;
    }
    const int outType = bsGetOutputPortDataType(block, 0);
    // The prehistory run reads whole frames of the prehistory: the rule the
    // input-dimension callback enforces, repeated for an input settled from
    // the output side.
    const CpmModWorkWidths w = computeCpmModWorkWidths(dims);
    // Both faults must be handled before any width is read: computeCpmModWorkWidths returns early
    // on them and may leave the array at zero or partly over the limit.
    if (w.fault == CpmModSizeFault::prehistoryNotFrames) {
        refusePrehistoryFrames(block, w.symbolsPerFrame, dims.numPre);
        return;
    }
    if (w.fault == CpmModSizeFault::frameSize) {
        VELSimCommon::dspError(block, comm::system::frameSizeTooLarge());
        return;
    }
    const std::int64_t outBuffWidth = w.width[kOutBuff];
    // Initial conditions may be absent, a single value, or one value per buffer entry. For 4
    // single-element symbols at 8 samples each, OutBuff has 2 * 4 * 8 = 64 entries, so 0, 1 and 64
    // are accepted and 32 is refused.
    if (numInitialConditions != 0 && numInitialConditions != 1 && numInitialConditions != outBuffWidth) {
        refuseInitialConditionCount(block, outBuffWidth, numInitialConditions);
        return;
    }
    if (!bsSetNumDWork(block, kNumCpmModWorkVectors)) {
        return;
    }
    // A complex input or a complex filter is enough to make the output buffer complex.
    const int outBuffComplex = bsGetInputPortComplexSignal(block, 0) == 1 || filterComplex ? 1 : 0;
    registerWorkVectors(block, w, outType, outBuffComplex);
    if (!registerRunTimeParams(block, outType)) {
        return;
    }
    // A multirate block with more than one sample per symbol does not get this declaration.
    if (dims.singleRate || dims.sps == 1) {
        bsSupportsMultipleExecInstances(block, true);
    }
}
