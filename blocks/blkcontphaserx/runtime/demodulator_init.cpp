#include "runtime/demodulator_init.h"

#include <cstdint>

#include "callbackbridge/bs.h"
#include "kernels/phase_trellis.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "params/cpm_params.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;
namespace fragment = dspshared::systemmessagefragment;

enum CpmRunTimeParam : int { kRtpPrehistory = 0, kRtpFilter = 1, kRtpPhaseOffset = 2, kRtpModIndex = 3 };

template <class T>
T* dwork(SysObjAdaptorSFun* block, int index) {
    return static_cast<T*>(bsGetDWork(block, index));
}

// The dialog values the tables follow from; false on a pending read error.
struct Settings {
    std::int32_t m = 0, l = 0, sps = 0, d = 0, p = 0;
};

bool readSettings(SysObjAdaptorSFun* block, Settings& s) {
    s.m = readMaryNumber(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    s.sps = readSamplesPerSymbol(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    s.l = readTruncatedParam(block, kParamPulseLength, fragment::mapBlkPulseLength());
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    s.d = readTruncatedParam(block, kParamTracebackLength, fragment::mapBlkTracebackLength());
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    s.p = readTruncatedParam(block, kParamIndexDenominator, fragment::mapBlkModulationIndexP());
    return bsGetErrorStatus(block) == nullptr;
}

template <class Real>
cpm::TrellisView<Real> trellisView(SysObjAdaptorSFun* block, const Settings& s) {
    using Complex = typename cpm::RealTraits<Real>::Complex;
    cpm::TrellisView<Real> v;
    v.m = s.m;
    v.l = s.l;
    v.p = s.p;
    v.sps = s.sps;
    v.nh = VELSimCommon::GetRTPNumElements(block, kRtpModIndex);
    v.h = static_cast<const Real*>(VELSimCommon::GetRTPDataPtr(block, kRtpModIndex));
    v.mpow = static_cast<std::int32_t>(cpm::memoryStatesPower(s.m, s.l));
    v.numStates = s.p * v.mpow;  // within the limits of the registered widths
    v.stPhase = dwork<Real>(block, kStPhase);
    v.phase = dwork<Real>(block, kPhase);
    v.phaseNew = dwork<Real>(block, kPhaseNew);
    v.trInput = dwork<std::int32_t>(block, kTrInput);
    v.trOutput = dwork<Complex>(block, kTrOutput);
    v.trNxtPhase = dwork<Real>(block, kTrNxtPhase);
    v.pathMemMetric = dwork<Real>(block, kPathMemMetric);
    v.tmpPMemMetric = dwork<Real>(block, kTmpPMemMetric);
    v.decPathPos = dwork<std::int32_t>(block, kDecPathPos);
    v.decTBack = dwork<bool>(block, kDecTBack);
    if (s.l > 1) {
        v.stData = dwork<std::int32_t>(block, kStData);
        v.tmpInitData = dwork<Real>(block, kTmpInitData);
        v.tmpDataInt = dwork<std::int32_t>(block, kTmpDataInt);
        v.preHistData = dwork<Real>(block, kPreHistData);
        v.refMod.modInVec = dwork<Real>(block, kModInVec);
    }
    cpm::RefModView<Real>& r = v.refMod;
    r.sps = s.sps;
    r.pulseLength = s.l;
    r.filter = static_cast<const Real*>(VELSimCommon::GetRTPDataPtr(block, kRtpFilter));
    r.filterRows = VELSimCommon::GetRTPNumElements(block, kRtpFilter) / s.sps;
    r.tapRing = dwork<Real>(block, kTapDLineBuff);
    r.tapRingWidth = bsGetDWorkWidth(block, kTapDLineBuff);
    r.tapIdx = dwork<std::int32_t>(block, kTapIdx);
    r.outBuff = dwork<Real>(block, kOutBuff);
    r.wrIdx = dwork<std::int32_t>(block, kWrIdx);
    r.rdIdx = dwork<std::int32_t>(block, kRdIdx);
    r.phVect = dwork<Real>(block, kPhVect);
    r.phState = dwork<Real>(block, kPhState);
    r.modOutVec = dwork<Complex>(block, kModOutVec);
    return v;
}

template <class Real>
void initializeDemodulator(SysObjAdaptorSFun* block) {
    Settings s;
    if (!readSettings(block, s)) {
        return;
    }
    for (int counter : {kHCurrentIdx, kOutBuffTopIdx, kOutBuffBotIdx, kOutBuffDtAvail, kInBuffTopIdx, kInBuffBotIdx,
                        kInBuffDtAvail}) {
        *dwork<std::int32_t>(block, counter) = 0;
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
}

}  // namespace

void initializeDemodulatorDouble(SysObjAdaptorSFun* block) {
    initializeDemodulator<double>(block);
}

void initializeDemodulatorSingle(SysObjAdaptorSFun* block) {
    initializeDemodulator<float>(block);
}
