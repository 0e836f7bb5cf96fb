/*
 * Connects the Viterbi kernel to the block's storage. Each call reads the dialog values again,
 * fills a SearchView with sizes and work-vector pointers, and hands it to
 * cpm::viterbiDecodeSymbols. The view is temporary, while the metrics, survivor memories and ring
 * counters behind it persist between calls. The trellis tables must already have been built by the
 * initialisation in the same precision.
 */
#include "runtime/search_step.h"

#include <cstdint>

#include "kernels/phase_trellis.h"
#include "kernels/viterbi_search.h"
#include "runtime/block_settings.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

namespace {

using sysobj::bsGetDWorkWidth;

template <class Real>
void viterbiDecodeSymbolsOf(SysObjAdaptorSFun* block) {
    using Complex = typename cpm::RealTraits<Real>::Complex;
    CpmSettings s;
    // On a read error the kernel is not run, so the queued samples and the search state stay as
    // they were.
    if (!readCpmSettings(block, s)) {
        return;
    }
    cpm::SearchView<Real> v;
    v.m = s.m;
    v.sps = s.sps;
    v.d = s.d;
    v.nh = VELSimCommon::GetRTPNumElements(block, kRtpModIndex);
    // Within the limits the registered widths were checked against.
    v.numStates = s.p * static_cast<std::int32_t>(cpm::memoryStatesPower(s.m, s.l));
    v.inputBuff = cpmWork<Complex>(block, kInputBuff);
    v.inputCapacity = bsGetDWorkWidth(block, kInputBuff);
    // The search gets the read index of the input ring and the write index of the output ring. The
    // opposite two are used by the output step, and both sides share the two waiting counts.
    v.inBuffBotIdx = cpmWork<std::int32_t>(block, kInBuffBotIdx);
    v.inBuffDtAvail = cpmWork<std::int32_t>(block, kInBuffDtAvail);
    v.outputBuff = cpmWork<std::int32_t>(block, kOutputBuff);
    v.outputCapacity = bsGetDWorkWidth(block, kOutputBuff);
    v.outBuffTopIdx = cpmWork<std::int32_t>(block, kOutBuffTopIdx);
    v.outBuffDtAvail = cpmWork<std::int32_t>(block, kOutBuffDtAvail);
    v.rxSym = cpmWork<Complex>(block, kRxSym);
    v.refSym = cpmWork<Complex>(block, kRefSym);
    v.metricVec = cpmWork<Real>(block, kMetricVec);
    v.trOutput = cpmWork<Complex>(block, kTrOutput);
    v.trNxtPhase = cpmWork<Real>(block, kTrNxtPhase);
    v.trInput = cpmWork<std::int32_t>(block, kTrInput);
    v.pathMemMetric = cpmWork<Real>(block, kPathMemMetric);
    v.tmpPMemMetric = cpmWork<Real>(block, kTmpPMemMetric);
    v.decStMemInput = cpmWork<std::int32_t>(block, kDecStMemInput);
    v.decStMemPrevSt = cpmWork<std::int32_t>(block, kDecStMemPrevSt);
    v.decPathPos = cpmWork<std::int32_t>(block, kDecPathPos);
    v.decTBack = cpmWork<bool>(block, kDecTBack);
    v.hCurrentIdx = cpmWork<std::int32_t>(block, kHCurrentIdx);
    cpm::viterbiDecodeSymbols(v);
}

}  // namespace

void viterbiDecodeSymbolsDouble(SysObjAdaptorSFun* block) {
    viterbiDecodeSymbolsOf<double>(block);
}

void viterbiDecodeSymbolsSingle(SysObjAdaptorSFun* block) {
    viterbiDecodeSymbolsOf<float>(block);
}
