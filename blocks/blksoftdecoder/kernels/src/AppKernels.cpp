// The frame kernels of the APP decoder. The order of every operation (the
// accumulator first, the backward metric before the branch metric, the
// normalisations at their points) is also that of the generated code.
#include "appdec/AppKernels.h"

#include <cstddef>

namespace {

// Metric of a state the path cannot be in, on the logarithmic scale of alpha and beta. The
// algorithm is a run-time argument because decodeAppFrame knows it only as a value from the
// record.
template <class T>
T startValue(const AppMetricRules<T>& r, std::int32_t algorithm) {
    return algorithm == kTrueApp ? -r.intMax : kMinusInf<T>;
}

// Neutral start of an accumulation. True APP adds exponentials, so it starts from 0, while max and
// max* need a value that real metrics exceed.
template <class T, std::int32_t Alg>
constexpr T accumulatorStart() {
    return Alg == kTrueApp ? static_cast<T>(0) : kMinusInf<T>;
}

// Brings a finished column of true APP sums back to logarithms, which must happen before
// normalizeMetrics subtracts on that scale. Max and max* accumulate logarithms already, so for
// them it does nothing.
template <class T, std::int32_t Alg>
void logColumn(const AppMetricRules<T>& r, T* column, std::int32_t count) {
    if constexpr (Alg == kTrueApp) {
        for (std::int32_t s = 0; s < count; ++s) {
            column[s] = logWithFloor(r, column[s]);
        }
    }
}

// beta column t from column t + 1 and the branch metrics of symbol t + 1.
template <class T, std::int32_t Alg>
void updateBeta(const AppTrellisView& v, const AppFrame<T>& f, std::int32_t t) {
    // On entry f.branchMetrics must hold symbol t + 1 and beta column t + 1 must be finished;
    // neither is checked here.
    const std::int32_t S = v.numStates;
    T* current = f.beta + static_cast<std::ptrdiff_t>(t) * S;
    const T* next = current + S;
    for (std::int32_t s = 0; s < S; ++s) {
        current[s] = accumulatorStart<T, Alg>();
    }
    for (std::int32_t u = 0; u < v.numInputs; ++u) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(u) * S;
        for (std::int32_t s = 0; s < S; ++s) {
            // The recursion runs backwards, so state s gathers from the states its branches lead
            // to, where updateAlpha spreads into them.
            const T metric = next[v.nextStates[offset + s]] + f.branchMetrics[offset + s];
            current[s] = combineMetric<T, Alg>(f.rules, current[s], metric);
        }
    }
    logColumn<T, Alg>(f.rules, current, S);
    // Shifting the whole column by one amount leaves the differences between states intact and
    // stops the metrics growing with the frame length.
    normalizeMetrics(current, S);
}

// The extrinsic ratio of one bit of symbol t: bits(u, s) gives the symbol
// whose bit b is tested, input[p] is the bit's own a-priori value.
template <class T, std::int32_t Alg, class Bits>
T bitRatio(const AppTrellisView& v, const AppFrame<T>& f, const T* alpha, const T* beta, std::int32_t b, T own,
           Bits bits) {
    const std::int32_t S = v.numStates;
    T p1 = accumulatorStart<T, Alg>();
    T p0 = accumulatorStart<T, Alg>();
    for (std::int32_t u = 0; u < v.numInputs; ++u) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(u) * S;
        for (std::int32_t s = 0; s < S; ++s) {
            // Weight of all paths through this branch: alpha before symbol t, beta after it and
            // the branch itself. A shift common to all branches, as normalisation makes, drops out
            // of p1 - p0 as long as no clamp or floor acts.
            const T metric = (alpha[s] + beta[v.nextStates[offset + s]]) + f.branchMetrics[offset + s];
            if ((bits(u, offset + s) >> b) & 1u) {
                // The branch metric contains the bit's own input only where the bit is set, so it
                // is taken off on this side alone. What remains is extrinsic: with own = 2 and a
                // metric of 5, the branch counts as 3.
                p1 = combineMetric<T, Alg>(f.rules, p1, metric - own);
            } else {
                p0 = combineMetric<T, Alg>(f.rules, p0, metric);
            }
        }
    }
    // Both sums are still exponentials here; a side that collected nothing is 0 and becomes the
    // floor instead of minus infinity.
    if constexpr (Alg == kTrueApp) {
        p1 = logWithFloor(f.rules, p1);
        p0 = logWithFloor(f.rules, p0);
    }
    return p1 - p0;
}

}  // namespace

template <class T>
void computeBranchMetrics(const AppTrellisView& v, const AppFrame<T>& f, std::int32_t t) {
    const std::int32_t S = v.numStates;
    const T* u0 = f.uIn + static_cast<std::ptrdiff_t>(t) * v.k;
    const T* c0 = f.cIn + static_cast<std::ptrdiff_t>(t) * v.n;
    // The loops below only add, and the buffer still holds the previous symbol's metrics.
    for (std::int32_t i = 0; i < v.numBranches; ++i) {
        f.branchMetrics[i] = 0;
    }
    for (std::int32_t u = 0; u < v.numInputs; ++u) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(u) * S;
        for (std::int32_t s = 0; s < S; ++s) {
            T& metric = f.branchMetrics[offset + s];
            std::uint32_t bits = static_cast<std::uint32_t>(u);
            for (std::int32_t b = 0; b < v.k; ++b) {
                // The highest bit of u belongs to the first ratio of the step. With k = 2 and u =
                // 2, only b = 1 is set and u0[0] is added.
                if (bits & 1u) metric += u0[v.k - b - 1];
                bits >>= 1;
            }
            bits = v.outputs[offset + s];
            for (std::int32_t b = 0; b < v.n; ++b) {
                if (bits & 1u) metric += c0[v.n - b - 1];
                bits >>= 1;
            }
        }
    }
}

template <class T, std::int32_t Alg>
void updateAlpha(const AppTrellisView& v, const AppFrame<T>& f, std::int8_t flag) {
    const std::int32_t S = v.numStates;
    // Source and destination are opposite halves, so the old column stays readable while the
    // branches write the new one in arbitrary state order.
    T* dest = flag == 1 ? f.alpha : f.alpha + S;
    const T* source = flag == 1 ? f.alpha + S : f.alpha;
    for (std::int32_t s = 0; s < S; ++s) {
        dest[s] = accumulatorStart<T, Alg>();
    }
    for (std::int32_t u = 0; u < v.numInputs; ++u) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(u) * S;
        for (std::int32_t s = 0; s < S; ++s) {
            // Branches from several states can end in the same next state, so each is combined
            // into what that state has collected so far.
            T& d = dest[v.nextStates[offset + s]];
            d = combineMetric<T, Alg>(f.rules, d, source[s] + f.branchMetrics[offset + s]);
        }
    }
    logColumn<T, Alg>(f.rules, dest, S);
    normalizeMetrics(dest, S);
}

template <class T, std::int32_t Alg>
void sisoDecode(const AppTrellisView& v, const AppFrame<T>& f) {
    const std::int32_t S = v.numStates;
    const std::int32_t T_ = f.numSymbols;
    // An empty frame has no last beta column; the pointer below would start before the buffer.
    if (T_ == 0) {
        return;
    }
    T* last = f.beta + static_cast<std::ptrdiff_t>(T_ - 1) * S;
    // A terminated trellis ends in state 0, so the other end states get the unreachable value.
    // Otherwise every end state is equally likely.
    if (f.termination == 2) {
        last[0] = 0;
        for (std::int32_t s = 1; s < S; ++s) last[s] = startValue(f.rules, Alg);
    } else {
        for (std::int32_t s = 0; s < S; ++s) last[s] = 0;
    }
    // Branch metrics are kept for one symbol only, so this pass computes them and the forward pass
    // computes them again. With three symbols, column 1 comes from symbol 2 and column 0 from
    // symbol 1.
    for (std::int32_t t = T_ - 2; t >= 0; --t) {
        computeBranchMetrics(v, f, t + 1);
        normalizeMetrics(f.branchMetrics, v.numBranches);
        if (t == T_ - 2) {
            normalizeMetrics(last, S);
        }
        updateBeta<T, Alg>(v, f, t);
    }

    for (std::int64_t i = 0; i < static_cast<std::int64_t>(T_) * v.k; ++i) f.uOut[i] = 0;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(T_) * v.n; ++i) f.cOut[i] = 0;

    for (std::int32_t t = 0; t < T_; ++t) {
        T* alpha = *f.currAlphaFlag == 1 ? f.alpha : f.alpha + S;
        const T* beta = f.beta + static_cast<std::ptrdiff_t>(t) * S;
        // Only the start column needs this, since updateAlpha normalises every later one.
        if (t == 0) {
            normalizeMetrics(alpha, S);
        }
        computeBranchMetrics(v, f, t);
        normalizeMetrics(f.branchMetrics, v.numBranches);
        const std::ptrdiff_t uPos = static_cast<std::ptrdiff_t>(t) * v.k;
        for (std::int32_t b = 0; b < v.k; ++b) {
            // Bit 0 is the last ratio of the step: for k = 2 and t = 3, b = 0 gives position 7 and
            // b = 1 gives position 6.
            const std::ptrdiff_t p = uPos + v.k - 1 - b;
            f.uOut[p] = bitRatio<T, Alg>(v, f, alpha, beta, b, f.uIn[p],
                                         [](std::int32_t u, std::ptrdiff_t) { return static_cast<std::uint32_t>(u); });
        }
        const std::ptrdiff_t cPos = static_cast<std::ptrdiff_t>(t) * v.n;
        for (std::int32_t b = 0; b < v.n; ++b) {
            const std::ptrdiff_t p = cPos + v.n - 1 - b;
            f.cOut[p] = bitRatio<T, Alg>(v, f, alpha, beta, b, f.cIn[p],
                                         [&v](std::int32_t, std::ptrdiff_t branch) { return v.outputs[branch]; });
        }
        // The flag flips first because updateAlpha takes it as the half to write. The branch
        // metrics still belong to symbol t, as this step needs. After the last symbol no alpha is
        // needed.
        if (t < T_ - 1) {
            *f.currAlphaFlag = *f.currAlphaFlag == 1 ? 0 : 1;
            updateAlpha<T, Alg>(v, f, *f.currAlphaFlag);
        }
    }
}

template <class T>
void decodeAppFrame(const AppTrellisView& v, const AppDecoderRecord& record, T* maxStarUInput, T* maxStarCInput) {
    AppFrame<T> f;
    // The record's buffers are untyped, so T must be the type they were set up with.
    f.branchMetrics = static_cast<T*>(record.branchMetrics);
    f.alpha = static_cast<T*>(record.alpha);
    f.beta = static_cast<T*>(record.beta);
    f.uIn = static_cast<const T*>(record.uIn);
    f.cIn = static_cast<const T*>(record.cIn);
    f.uOut = static_cast<T*>(record.uOut);
    f.cOut = static_cast<T*>(record.cOut);
    f.currAlphaFlag = record.currAlphaFlag;
    f.numSymbols = record.numSymbols;
    f.termination = record.termination;
    f.rules.algorithm = record.algorithm;
    // Only the chosen algorithm's constants are read; the others keep their defaults.
    if (record.algorithm == kTrueApp) {
        f.rules.intMax = *static_cast<const T*>(record.intMax);
        f.rules.floor = *static_cast<const T*>(record.floor);
        f.rules.intMaxExp = *static_cast<const T*>(record.intMaxExp);
        f.rules.floorExp = *static_cast<const T*>(record.floorExp);
    } else if (record.algorithm == kMaxStar) {
        f.rules.maxStarTable = static_cast<const T*>(record.maxStarTable);
        f.rules.maxStarTableLength = record.maxStarTableLength;
    }

    *f.currAlphaFlag = 1;
    // Each frame starts afresh from state 0 in the first half, which the flag value 1 selects.
    f.alpha[0] = 0;
    const T unreachable = startValue(f.rules, record.algorithm);
    for (std::int32_t s = 1; s < v.numStates; ++s) f.alpha[s] = unreachable;

    const T scale = static_cast<T>(record.maxStarScale);
    switch (record.algorithm) {
    case kMaxStar:
        // The recursion reads scaled, rounded copies; the record keeps the
        // inputs, so every frame is scaled from its own input.
        for (std::int32_t i = 0; i < record.uWidth; ++i) maxStarUInput[i] = roundToInteger<T>(scale * f.uIn[i]);
        for (std::int32_t i = 0; i < record.cWidth; ++i) maxStarCInput[i] = roundToInteger<T>(scale * f.cIn[i]);
        f.uIn = maxStarUInput;
        f.cIn = maxStarCInput;
        sisoDecode<T, kMaxStar>(v, f);
        // The ratios come out in scaled units and are brought back here. With a scale of 8, an
        // input of 0.3 is read as 2, and an output of 2 becomes 0.25.
        for (std::int32_t i = 0; i < record.uWidth; ++i) f.uOut[i] /= scale;
        for (std::int32_t i = 0; i < record.cWidth; ++i) f.cOut[i] /= scale;
        break;
    // The run-time value picks a compile-time instance here, so the inner loops carry no test of
    // the algorithm.
    case kMax:
        sisoDecode<T, kMax>(v, f);
        break;
    default:
        sisoDecode<T, kTrueApp>(v, f);
        break;
    }
}

// The header declares these two instances extern, so their code has to be emitted here; a further
// metric type needs a line in both places.
template void decodeAppFrame<double>(const AppTrellisView&, const AppDecoderRecord&, double*, double*);
template void decodeAppFrame<float>(const AppTrellisView&, const AppDecoderRecord&, float*, float*);
