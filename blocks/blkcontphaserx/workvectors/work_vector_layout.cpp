/*
 * Computes the width of every work vector from the dialog values and port widths, and stops at the
 * first limit exceeded. The number of states is tested first, because the trellis tables are
 * multiples of it; then come those tables, and last the buffers. Products are formed in saturating
 * 64-bit integers for the tests and again in double for the reported count. After a fault the
 * later widths may still be zero, so the caller must look at fault before using them.
 */
#include "workvectors/work_vector_layout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max();

// Product of non-negative factors, saturating (compared only).
std::int64_t product(std::initializer_list<std::int64_t> factors) {
    std::int64_t result = 1;
    for (std::int64_t f : factors) {
        // A negative factor counts as zero. On overflow the largest int64 is returned at once,
        // which still compares as above every limit.
        if (__builtin_mul_overflow(result, std::max<std::int64_t>(f, 0), &result)) {
            return kSaturated;
        }
    }
    return result;
}

// max(a, b) + (min(a, b) mod max(a, b)): room for a block of either size
// at any position of the ring.
std::int64_t ringSpan(std::int64_t a, std::int64_t b) {
    const std::int64_t hi = std::max(a, b);
    const std::int64_t lo = std::min(a, b);
    // The remainder is lo itself unless both sizes are equal: 10 and 4 give 14, but 8 and 8 give
    // 8. The test on hi avoids a division by zero.
    return hi <= 0 ? 0 : hi + lo % hi;
}

// M^(L-1) by repeated squaring, in double.
double powerOfM(double m, std::int64_t exponent) {
    double result = 1.0;
    double base = m;
    // Each binary digit of the exponent squares base once, and the set digits multiply it in. For
    // 4^3 the result goes 4, then 4 x 16 = 64. Too large a power becomes infinity instead of
    // wrapping round.
    for (std::int64_t e = exponent; e > 0; e >>= 1) {
        if ((e & 1) != 0) {
            result *= base;
        }
        base *= base;
    }
    return result;
}

}  // namespace

// The rows must stand in the order of CpmWorkVector, because they are found by its index; the last
// five belong to L > 1.
const std::array<CpmWorkVectorInfo, kNumCpmWorkVectors> kCpmWorkVectors = {{
    {"InputBuff", CpmWorkType::input, true},
    {"InBuffTopIdx", CpmWorkType::int32, false},
    {"InBuffDtAvail", CpmWorkType::int32, false},
    {"InBuffBotIdx", CpmWorkType::int32, false},
    {"OutputBuff", CpmWorkType::int32, false},
    {"OutBuffTopIdx", CpmWorkType::int32, false},
    {"OutBuffDtAvail", CpmWorkType::int32, false},
    {"OutBuffBotIdx", CpmWorkType::int32, false},
    {"TmpOutSymbols", CpmWorkType::int32, false},
    {"InitCondPtr", CpmWorkType::int32, false},
    {"ModOutVec", CpmWorkType::input, true},
    {"TapIdx", CpmWorkType::int32, false},
    {"H_CURRENT_IDX", CpmWorkType::int32, false},
    {"RdIdx", CpmWorkType::int32, false},
    {"WrIdx", CpmWorkType::int32, false},
    {"TapDLineBuff", CpmWorkType::input, false},
    {"OutBuff", CpmWorkType::input, false},
    {"PhState", CpmWorkType::input, false},
    {"PhVect", CpmWorkType::input, false},
    {"Phase", CpmWorkType::input, false},
    {"PhaseNew", CpmWorkType::input, false},
    {"StPhase", CpmWorkType::input, false},
    {"TrOutput", CpmWorkType::input, true},
    {"TrInput", CpmWorkType::int32, false},
    {"TrNxtPhase", CpmWorkType::input, false},
    {"RxSym", CpmWorkType::input, true},
    {"RefSym", CpmWorkType::input, true},
    {"MetricVec", CpmWorkType::input, false},
    {"DecPathPos", CpmWorkType::int32, false},
    {"DecTBack", CpmWorkType::boolean, false},
    {"PathMemMetric", CpmWorkType::input, false},
    {"TmpPMemMetric", CpmWorkType::input, false},
    {"DecStMemInput", CpmWorkType::int32, false},
    {"DecStMemPrevSt", CpmWorkType::int32, false},
    {"ModInVec", CpmWorkType::input, false},
    {"PreHistData", CpmWorkType::input, false},
    {"TmpInitData", CpmWorkType::input, false},
    {"StData", CpmWorkType::int32, false},
    {"TmpDataInt", CpmWorkType::int32, false},
}};

CpmWorkWidths computeCpmWorkWidths(const CpmDimensions& dims) {
    CpmWorkWidths w;
    const std::int64_t m = dims.m;
    const std::int64_t sps = dims.sps;
    const std::int64_t d = dims.d;
    const std::int64_t memory = std::max<std::int64_t>(dims.l - 1, 0);  // L - 1

    // nStates = P x trunc(M^(L-1)), tested in double before any conversion.
    const double states = static_cast<double>(dims.p) * std::trunc(powerOfM(static_cast<double>(m), memory));
    // Written as a negated comparison so that NaN is refused as well as infinity. Past this test
    // the conversion to int64 below is within range.
    if (!(states <= static_cast<double>(kMaxCpmTrellisEntries))) {
        w.fault = CpmSizeFault::trellisMemory;
        w.tooLargeTable = kPhase;
        w.tooLargeEntries = states;
        return w;
    }
    const std::int64_t n = static_cast<std::int64_t>(states);
    w.numStates = n;
    w.count = dims.l > 1 ? kNumCpmWorkVectors : kNumCpmWorkVectorsShortPulse;

    auto& width = w.width;
    width[kPhase] = width[kPhaseNew] = width[kStPhase] = n;
    width[kPathMemMetric] = width[kTmpPMemMetric] = n;
    // With 32 states, one modulation index, 8 samples per symbol and M = 4 this is 1024 entries,
    // while the next states and branch symbols take 128 each.
    width[kTrOutput] = product({n, dims.nh, sps, m});
    width[kTrInput] = product({n, m});
    width[kTrNxtPhase] = product({n, dims.nh, m});
    width[kDecStMemInput] = width[kDecStMemPrevSt] = product({d + 1, n});
    if (dims.l > 1) {
        width[kStData] = product({memory, n});
        width[kTmpDataInt] = product({memory, n, m});
    }
    // The tables of the states, each with its entries counted in double,
    // the larger of a kind first: with sps and the modulation indices given,
    // the next states and branch symbols are no larger than the reference
    // waveforms, the memory digits no larger than the successor memories.
    struct TableEntries {
        int table;
        double entries;
    };
    const double branches = states * static_cast<double>(m);
    const double nh = static_cast<double>(dims.nh);
    // The order decides which table is named when several are too large. The counts are kept in
    // double because a saturated width would no longer show the real size.
    const TableEntries sizes[] = {
        {kTrOutput, branches * nh * static_cast<double>(sps)},
        {kTrNxtPhase, branches * nh},
        {kTrInput, branches},
        {kDecStMemInput, static_cast<double>(d + 1) * states},
        {kTmpDataInt, static_cast<double>(memory) * branches},
        {kStData, static_cast<double>(memory) * states},
    };
    for (const auto& [table, entries] : sizes) {
        if (width[static_cast<std::size_t>(table)] > kMaxCpmTrellisEntries) {
            w.fault = CpmSizeFault::trellisMemory;
            w.tooLargeTable = table;
            w.tooLargeEntries = entries;
            return w;
        }
    }

    // ilogb gives the whole base-2 logarithm: M = 8 is 3 bits, so 12 output bits are 4 symbols.
    // For M = 1 it is 0, and the test on k below avoids dividing by it.
    const std::int64_t k = dims.bitOutput ? static_cast<std::int64_t>(std::ilogb(static_cast<double>(m))) : 1;
    w.numOut = dims.bitOutput && k > 0 ? dims.outWidth / k : dims.outWidth;
    w.initLen = dims.singleRate ? d : d + 1;
    // Rounds (numCoef - 1) / sps up: 24 coefficients at 8 samples per symbol give (23 + 7) / 8 = 3
    // taps. One coefficient or none needs no delay line.
    w.numTaps = dims.numCoef > 1 && sps > 0 ? (dims.numCoef - 1 + sps - 1) / sps : 0;

    // Room for the ring and one more input frame: 4 samples a frame and 8 per symbol give 12 + 4 =
    // 16.
    width[kInputBuff] = ringSpan(dims.inWidth, sps) + dims.inWidth;
    // With D = 16 and 4 symbols per output frame the span is 20. Single rate gives 20 + 16 - 0 =
    // 36, and otherwise initLen is 17 and the width is 20 + 16 - 1 = 35. The test on d also guards
    // the remainder.
    width[kOutputBuff] = d > 0 ? ringSpan(d, w.numOut) + d - w.initLen % d : 0;
    width[kTmpOutSymbols] = w.numOut;
    width[kInitCondPtr] = w.initLen;
    width[kModOutVec] = width[kRxSym] = sps;
    width[kTapDLineBuff] = w.numTaps;
    width[kOutBuff] = width[kPhVect] = product({2, sps});
    width[kRefSym] = product({sps, m});
    width[kMetricVec] = m;
    // Counters, flags and the phase state are single elements that the run-time steps reach
    // through pointers.
    for (int i : {kInBuffTopIdx, kInBuffDtAvail, kInBuffBotIdx, kOutBuffTopIdx, kOutBuffDtAvail, kOutBuffBotIdx,
                  kTapIdx, kHCurrentIdx, kRdIdx, kWrIdx, kPhState, kDecPathPos, kDecTBack}) {
        width[static_cast<std::size_t>(i)] = 1;
    }
    if (dims.l > 1) {
        width[kModInVec] = width[kTmpInitData] = memory;
        width[kPreHistData] = product({memory, m});
    }
    // Stops at count, so the vectors for L > 1 are left out when L = 1. A frameSize fault does not
    // say which vector was too large.
    for (int i = 0; i < w.count; ++i) {
        if (width[static_cast<std::size_t>(i)] > kMaxCpmBufferEntries) {
            w.fault = CpmSizeFault::frameSize;
            return w;
        }
    }
    return w;
}
