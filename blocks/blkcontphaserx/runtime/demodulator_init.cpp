/*
 * Brings the demodulator's work vectors to their starting state, in double or single precision.
 * initializeDemodulator reads the dialog values, zeroes the ring counters and gathers work vectors
 * and run-time parameters into one view. Through that view the kernels compute the phase offsets,
 * then the trellis of one modulation index after another, then the path metrics. Last, zero
 * symbols are queued in the output ring. The view holds pointers into the block's work vectors, so
 * the results are still there when the search step builds its own view.
 */
#include "runtime/demodulator_init.h"

#include <cstdint>

#include "callbackbridge/bs.h"
#include "kernels/phase_trellis.h"
#include "lnkrt/circular_buffer.h"
#include "params/cpm_params.h"
#include "runtime/block_settings.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;

template <class Real>
cpm::TrellisView<Real> trellisView(SysObjAdaptorSFun* block, const CpmSettings& s) {
    using Complex = typename cpm::RealTraits<Real>::Complex;
    cpm::TrellisView<Real> v;
    v.m = s.m;
    v.l = s.l;
    v.p = s.p;
    v.sps = s.sps;
    v.nh = VELSimCommon::GetRTPNumElements(block, kRtpModIndex);
    v.h = static_cast<const Real*>(VELSimCommon::GetRTPDataPtr(block, kRtpModIndex));
    v.mpow = static_cast<std::int32_t>(cpm::memoryStatesPower(s.m, s.l));
    // For M = 4, L = 3 and P = 2, mpow is 4^2 = 16 and numStates is 32.
    v.numStates = s.p * v.mpow;  // within the limits of the registered widths
    v.stPhase = cpmWork<Real>(block, kStPhase);
    v.phase = cpmWork<Real>(block, kPhase);
    v.phaseNew = cpmWork<Real>(block, kPhaseNew);
    v.trInput = cpmWork<std::int32_t>(block, kTrInput);
    v.trOutput = cpmWork<Complex>(block, kTrOutput);
    v.trNxtPhase = cpmWork<Real>(block, kTrNxtPhase);
    v.pathMemMetric = cpmWork<Real>(block, kPathMemMetric);
    v.tmpPMemMetric = cpmWork<Real>(block, kTmpPMemMetric);
    v.decPathPos = cpmWork<std::int32_t>(block, kDecPathPos);
    v.decTBack = cpmWork<bool>(block, kDecTBack);
    // These five work vectors are laid out only when L > 1. With L = 1 the layout ends before
    // kModInVec, so their indices must not be asked for.
    if (s.l > 1) {
        v.stData = cpmWork<std::int32_t>(block, kStData);
        v.tmpInitData = cpmWork<Real>(block, kTmpInitData);
        v.tmpDataInt = cpmWork<std::int32_t>(block, kTmpDataInt);
        v.preHistData = cpmWork<Real>(block, kPreHistData);
        v.refMod.modInVec = cpmWork<Real>(block, kModInVec);
    }
    cpm::RefModView<Real>& r = v.refMod;
    r.sps = s.sps;
    r.pulseLength = s.l;
    r.filter = static_cast<const Real*>(VELSimCommon::GetRTPDataPtr(block, kRtpFilter));
    // Rows of sps coefficients: 32 elements at 8 samples per symbol give 4 rows. sps must not be
    // zero here.
    r.filterRows = VELSimCommon::GetRTPNumElements(block, kRtpFilter) / s.sps;
    r.tapRing = cpmWork<Real>(block, kTapDLineBuff);
    r.tapRingWidth = bsGetDWorkWidth(block, kTapDLineBuff);
    r.tapIdx = cpmWork<std::int32_t>(block, kTapIdx);
    r.outBuff = cpmWork<Real>(block, kOutBuff);
    r.wrIdx = cpmWork<std::int32_t>(block, kWrIdx);
    r.rdIdx = cpmWork<std::int32_t>(block, kRdIdx);
    r.phVect = cpmWork<Real>(block, kPhVect);
    r.phState = cpmWork<Real>(block, kPhState);
    r.modOutVec = cpmWork<Complex>(block, kModOutVec);
    return v;
}

template <class Real>
void initializeDemodulator(SysObjAdaptorSFun* block) {
    CpmSettings s;
    if (!readCpmSettings(block, s)) {
        return;
    }
    // On a reset the counters still hold the positions of the previous run. They must be zero
    // before writeBuffer below, so that the zero symbols start at the front of an empty output
    // ring and the search starts at the first modulation index.
    for (int counter : {kHCurrentIdx, kOutBuffTopIdx, kOutBuffBotIdx, kOutBuffDtAvail, kInBuffTopIdx, kInBuffBotIdx,
                        kInBuffDtAvail}) {
        *cpmWork<std::int32_t>(block, counter) = 0;
    }
    const cpm::TrellisView<Real> v = trellisView<Real>(block, s);
    const Real* prehistory = static_cast<const Real*>(VELSimCommon::GetRTPDataPtr(block, kRtpPrehistory));
    const std::int32_t prehistoryCount = VELSimCommon::GetRTPNumElements(block, kRtpPrehistory);
    const Real phaseOffset = *static_cast<const Real*>(VELSimCommon::GetRTPDataPtr(block, kRtpPhaseOffset));
    cpm::computePhaseOffsets(v, prehistory, prehistoryCount, phaseOffset);
    for (std::int32_t i = 0; i < v.nh; ++i) {
        cpm::buildPhaseTrellis(v, i);
    }
    cpm::resetPathMetrics(v, cpm::startingMemoryState(prehistory, prehistoryCount, s.m, s.l));

    // The decision delay: initLen zero symbols wait in the output buffer.
    const std::int32_t initLen = isSingleRateProcessing(block, 0) ? s.d : s.d + 1;
    // The layout sizes this vector by the same rule as initLen, so the two must change together.
    // With D = 16 it holds 16 zeros in single-rate processing and 17 otherwise.
    std::int32_t* zeros = cpmWork<std::int32_t>(block, kInitCondPtr);
    for (std::int32_t k = 0; k < initLen; ++k) {
        zeros[k] = 0;
    }
    writeBuffer(cpmWork<std::int32_t>(block, kOutputBuff), zeros, initLen, cpmWork<std::int32_t>(block, kOutBuffTopIdx),
                cpmWork<std::int32_t>(block, kOutBuffDtAvail), bsGetDWorkWidth(block, kOutputBuff),
                static_cast<std::int32_t>(sizeof(std::int32_t)));
}

}  // namespace

void initializeDemodulatorDouble(SysObjAdaptorSFun* block) {
    initializeDemodulator<double>(block);
}

void initializeDemodulatorSingle(SysObjAdaptorSFun* block) {
    initializeDemodulator<float>(block);
}
