/*
 * Produces one output frame per call by adding, modulo 2, up to three bits for each sample: the
 * last cell of a shift register that is stepped here, and one entry from each of two stored
 * sequences. The register and the two read positions live in work vectors, so a frame continues
 * where the one before it stopped. buildKasamiSequences must have filled the sequences and
 * reloadKasami must have set the register and positions before the first frame. One template does
 * the work; the exported functions only fix its output and reset types.
 */
#include "runtime/kasami_writers.h"

#include <cmath>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "numformat/QuantizeKernel.h"
#include "params/ks_params.h"
#include "runtime/kasami_build.h"
#include "velshared/velshared.h"

namespace kasami {

namespace {

std::int32_t frameLength(SysObjAdaptorSFun* block) {
    if (hasSizeInput(block)) {
        // Checked by mdlOutputs: 0 to the maximum.
        return nfSaturatingToInt32(static_cast<const double*>(sysobj::bsGetInputPortSignal(block, 0))[0]);
    }
    // The current width is read on each call, so a reference input that changes size changes the
    // frame length with it.
    if (hasReferenceInput(block)) return sysobj::bsGetCurrentInputPortWidth(block, 0);
    return getSamplesPerFrame(block);
}

// The selected sum of the three bits, or 0 for a pair outside the table.
std::uint8_t combine(std::int32_t k, std::int32_t m, std::uint8_t uu, std::uint8_t vv, std::uint8_t ww) {
    if (k < -2 || m < -1) return 0;
    // The sum is reduced only at the end: k = 0 and m = 0 with bits 1, 1, 1 give 3, so the output
    // is 1, while k = -1 and m = 0 with vv = ww = 1 give 2, so 0.
    const std::uint8_t first = k == -2 ? uu : (k == -1 ? vv : static_cast<std::uint8_t>(uu + vv));
    return static_cast<std::uint8_t>((m >= 0 ? first + ww : first) & 1u);
}

template <class OutT, class ResetT>
void writeKasami(SysObjAdaptorSFun* block) {
    const int n = getRegisterLength(block);
    const KasamiSizes sizes = kasamiSizes(n);
    const yxArray_tag* index = sysobj::bsGetSFcnParam(block, kParamIndex);
    // Only the case of each index counts from here on; its rotation is already built into vSeq and
    // wSeq, so both are read from position 0 after a reload.
    const std::int32_t k = nfSaturatingToInt32(yxGetRealElementAsDouble(index, 0));
    const std::int32_t m = nfSaturatingToInt32(yxGetRealElementAsDouble(index, 1));
    const std::int32_t length = frameLength(block);

    const auto* polynomial = static_cast<const std::uint8_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpPolynomial));
    auto* reg = static_cast<std::uint8_t*>(sysobj::bsGetDWork(block, kShiftReg));
    const auto* vSeq = static_cast<const std::uint8_t*>(sysobj::bsGetDWork(block, kVSeq));
    const auto* wSeq = static_cast<const std::uint8_t*>(sysobj::bsGetDWork(block, kWSeq));
    auto* vIdx = static_cast<std::uint32_t*>(sysobj::bsGetDWork(block, kVSeqIdx));
    auto* wIdx = static_cast<std::uint32_t*>(sysobj::bsGetDWork(block, kWSeqIdx));
    auto* out = static_cast<OutT*>(sysobj::bsGetOutputPortSignal(block, 0));

    const int resetPort = getResetPortIndex(block);
    const ResetT* reset = nullptr;
    int resetWidth = 0;
    if (resetPort >= 0) {
        reset = static_cast<const ResetT*>(sysobj::bsGetInputPortSignal(block, resetPort));
        resetWidth = sysobj::bsGetInputPortWidth(block, resetPort);
    }
    if (resetWidth == 1 && reset[0] != ResetT(0)) reloadKasami(block);

    for (std::int32_t j = 0; j < length; ++j) {
        // The reload comes before the sample is formed, so sample j is already the first one of
        // the restarted sequence.
        if (resetWidth > 1 && reset[j] != ResetT(0)) reloadKasami(block);
        unsigned feedback = 0;
        for (int l = 1; l <= n; ++l) feedback += polynomial[l] & reg[l - 1];
        // Wrapping happens before the read, so a position may rest at N between calls: after entry
        // N - 1 it holds N, and the next sample turns that into 0. Both positions advance even
        // when combine ignores their bits.
        if (*vIdx > sizes.N - 1) *vIdx -= sizes.N;
        if (*wIdx > sizes.W - 1) *wIdx -= sizes.W;
        const std::uint8_t bit = combine(k, m, reg[n - 1], vSeq[(*vIdx)++], wSeq[(*wIdx)++]);
        out[j] = static_cast<OutT>(bit);
        // The feedback must be summed before this shift overwrites the cells. Going from the last
        // cell down lets each take its neighbour's old value; going up would copy cell 0 into all
        // of them.
        for (int c = n - 1; c > 0; --c) reg[c] = reg[c - 1];
        reg[0] = static_cast<std::uint8_t>(feedback & 1u);
    }
}

}  // namespace

void writeKasamiDoubleOut(void*, void*, SysObjAdaptorSFun* block) { writeKasami<double, double>(block); }
void writeKasamiBooleanOut(void*, void*, SysObjAdaptorSFun* block) { writeKasami<std::uint8_t, double>(block); }
void writeKasamiDoubleOutBoolReset(void*, void*, SysObjAdaptorSFun* block) {
    writeKasami<double, std::uint8_t>(block);
}
void writeKasamiBooleanOutBoolReset(void*, void*, SysObjAdaptorSFun* block) {
    writeKasami<std::uint8_t, std::uint8_t>(block);
}

}  // namespace kasami
