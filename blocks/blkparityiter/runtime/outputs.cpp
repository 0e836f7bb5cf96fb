// mdlOutputs: the channel LLRs spread over the edges, the decoding
// iterations, the decisions and the output stage. With no iteration to run
// the step still describes this frame: LQ starts from the channel LLRs and
// the parity test runs once when its results or decisions are used.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "lnkrt/ldpc.h"
#include "params/decoder_params.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

template <class T>
T* dwork(SysObjAdaptorSFun* block, int index) {
    return static_cast<T*>(bsGetDWork(block, index));
}

const int32_t* runTimeParam(SysObjAdaptorSFun* block, int index) {
    return static_cast<const int32_t*>(bsGetRunTimeParamInfo(block, index)->data);
}

// Lq[e] = the channel LLR of edge e's column, by one run-length walk.
void spreadOverEdges(int32_t G, const int32_t* DegList, const double* llr, double* Lq) {
    for (int32_t g = 0; g < G; ++g) {
        const int32_t count = DegList[2 * g];
        const int32_t degree = DegList[2 * g + 1];
        for (int32_t c = 0; c < count; ++c, ++llr) {
            for (int32_t j = 0; j < degree; ++j) *Lq++ = *llr;
        }
    }
}

// The index of the first channel LLR that is Inf or NaN, or -1. A NaN
// decides no bit, so no parity test over it may report the checks as held.
int32_t firstNonFinite(const double* llr, int32_t N) {
    for (int32_t i = 0; i < N; ++i) {
        if (!std::isfinite(llr[i])) return i;
    }
    return -1;
}

}  // namespace

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int) {
    const DecoderSettings s = readDecoderSettings(block);
    const auto* llr = static_cast<const double*>(bsGetInputPortSignal(block, 0));
    if (const int32_t bad = firstNonFinite(llr, s.N); bad >= 0) {
        raiseError<comm::system::llrInputNotFinite>(block, bad + 1);  // the outputs keep the previous step's
        return;
    }
    double* Lq = dwork<double>(block, kDWorkLq);
    double* Lr = dwork<double>(block, kDWorkLr);
    double* LQ = dwork<double>(block, kDWorkLQ);
    int32_t* zeroloc = dwork<int32_t>(block, kDWorkZeroloc);
    double* iterCount = s.iterationOutput ? static_cast<double*>(bsGetOutputPortSignal(block, kIterationPort))
                                          : dwork<double>(block, kDWorkNumIter);
    double* parity = nullptr;
    if (s.parityOutput) {
        parity = static_cast<double*>(bsGetOutputPortSignal(block, parityPortIndex(s)));
    } else if (s.earlyStop) {
        parity = dwork<double>(block, kDWorkParityChecks);
    }
    const int32_t* DegList = runTimeParam(block, kRtpDegList);
    const int32_t* RowIndicesList = runTimeParam(block, kRtpRowIndices);

    spreadOverEdges(s.G, DegList, llr, Lq);
    std::memset(zeroloc, 0, sizeof(int32_t) * static_cast<std::size_t>(s.M));
    uint8_t earlyStop = s.earlyStop ? 1 : 0;
    uint8_t parityOut = s.parityOutput ? 1 : 0;
    if (s.maxIterations == 0) {
        std::memcpy(LQ, llr, sizeof(double) * static_cast<std::size_t>(s.N));
        parityOut = (earlyStop | parityOut);  // the one test after the (empty) loop
        earlyStop = 0;
    }
    LDPCDecodeKernel(s.maxIterations, s.N, s.M, s.E, s.G, DegList, RowIndicesList, earlyStop, parityOut, llr, Lq, LQ,
                     parity, iterCount, dwork<double>(block, kDWorkProductTanhLq), Lr, zeroloc);

    const int width = bsGetOutputPortWidth(block, 0);
    if (s.hardDecisions) {
        if (s.earlyStop || s.parityOutput) {
            std::memcpy(LQ, Lr, sizeof(double) * static_cast<std::size_t>(s.N));
        } else {
            for (int i = 0; i < width; ++i) LQ[i] = LQ[i] <= 0.0 ? 1.0 : 0.0;
        }
        if (!s.doubleOutput) {
            auto* out = static_cast<uint8_t*>(bsGetOutputPortSignal(block, 0));
            for (int i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(static_cast<int32_t>(LQ[i]));
            return;
        }
    }
    std::memcpy(bsGetOutputPortSignal(block, 0), LQ, sizeof(double) * static_cast<std::size_t>(width));
}
