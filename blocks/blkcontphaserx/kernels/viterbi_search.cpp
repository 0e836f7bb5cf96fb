/*
 * Runs the demodulator's trellis search one symbol at a time, for as long as the input buffer
 * holds a whole symbol. Each pass reads sps samples, scores every branch leaving every state, and
 * keeps the best arrival at each next state in one column of a circular survivor memory. Path
 * metrics, column position, traceback flag and modulation index position live behind the view's
 * pointers, so a later call resumes where this one stopped. The temporary metrics must all be at
 * the floor when a call begins; each pass restores that before it ends.
 */
#include "kernels/viterbi_search.h"

#include "lnkrt/circular_buffer.h"
#include "lnkrt/traceback.h"

namespace cpm {

namespace {

// Branch metrics of one state: the real part of the correlation of the
// received samples with each conjugate reference waveform, copied into
// refSym as used.
template <class Real>
void branchMetrics(const SearchView<Real>& v, const typename SearchView<Real>::Complex* references) {
    for (std::int32_t u = 0; u < v.m; ++u) {
        const std::int64_t base = static_cast<std::int64_t>(u) * v.sps;
        Real sum = Real(0);
        for (std::int32_t k = 0; k < v.sps; ++k) {
            v.refSym[base + k] = references[base + k];
            sum += v.rxSym[k].re * v.refSym[base + k].re + v.rxSym[k].im * v.refSym[base + k].im;
        }
        v.metricVec[u] = sum;
    }
}

}  // namespace

template <class Real>
void viterbiDecodeSymbols(const SearchView<Real>& v) {
    constexpr Real kFloor = static_cast<Real>(kUnreachableMetric);
    constexpr std::int32_t kSampleBytes = sizeof(typename SearchView<Real>::Complex);
    const std::int64_t states = v.numStates;
    std::int32_t hIdx = *v.hCurrentIdx;
    std::int32_t bestState = 0;
    Real bestMetric = kFloor;
    while (*v.inBuffDtAvail >= v.sps) {
        // Nothing else in the loop touches the input count, so the loop ends only because this
        // read lowers it through the pointer.
        readBuffer(v.inputBuff, v.rxSym, v.sps, v.inBuffBotIdx, v.inBuffDtAvail, v.inputCapacity, kSampleBytes);
        const std::int32_t col = (*v.decPathPos + 1) % (v.d + 1);
        const std::int64_t column = col * states;
        for (std::int32_t st = 0; st < v.numStates; ++st) {
            // Branch tables are laid out by modulation index, then state, then symbol. With 4
            // states, M = 2, hIdx = 1 and st = 3, the first branch is (1 * 4 + 3) * 2 = 14, and
            // its waveform starts at sample 14 * sps.
            const std::int64_t branch = (hIdx * states + st) * v.m;
            branchMetrics(v, v.trOutput + branch * v.sps);
            for (std::int32_t u = 0; u < v.m; ++u) {
                const Real candidate = v.pathMemMetric[st] + v.metricVec[u];
                const std::int32_t next = static_cast<std::int32_t>(v.trNxtPhase[branch + u]);
                // The strict comparison lets the first of two equal candidates survive, and a
                // candidate no better than the floor records nothing.
                if (candidate > v.tmpPMemMetric[next]) {
                    v.tmpPMemMetric[next] = candidate;
                    v.decStMemInput[column + next] = v.trInput[static_cast<std::int64_t>(st) * v.m + u];
                    v.decStMemPrevSt[column + next] = st;
                    if (v.tmpPMemMetric[next] > bestMetric) {
                        bestMetric = v.tmpPMemMetric[next];
                        bestState = next;
                    }
                }
            }
        }
        hIdx = (hIdx + 1) % v.nh;
        *v.hCurrentIdx = hIdx;
        // A metric that is not a number (infinite samples) also becomes the floor.
        for (std::int32_t s = 0; s < v.numStates; ++s) {
            // Subtracting the best keeps metrics from growing without limit: 5 and 3 become 0 and
            // -2, while a state at the floor is clamped there.
            const Real rescaled = v.tmpPMemMetric[s] - bestMetric;
            v.pathMemMetric[s] = rescaled > kFloor ? rescaled : kFloor;
            v.tmpPMemMetric[s] = kFloor;
        }
        bestMetric = kFloor;
        *v.decPathPos = col;
        // The flag latches once column D has been filled; columns then wrap to 0 and are
        // overwritten, but decisions continue.
        if (col >= v.d) {
            *v.decTBack = true;
        }
        if (*v.decTBack) {
            // The survivor tables hold non-negative states and symbol values
            // read back as they were stored.
            std::int32_t stage = col;
            const std::int32_t decision =
                TBDecode(&stage, static_cast<std::uint32_t>(bestState), v.d,
                         reinterpret_cast<const std::uint32_t*>(v.decStMemInput),
                         reinterpret_cast<const std::uint32_t*>(v.decStMemPrevSt), static_cast<std::uint32_t>(states));
            writeBuffer(v.outputBuff, &decision, 1, v.outBuffTopIdx, v.outBuffDtAvail, v.outputCapacity,
                        static_cast<std::int32_t>(sizeof(std::int32_t)));
        }
    }
}

template void viterbiDecodeSymbols<double>(const SearchView<double>& v);
template void viterbiDecodeSymbols<float>(const SearchView<float>& v);

}  // namespace cpm
