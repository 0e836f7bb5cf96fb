// The fixed-point decoder's per-step input and branch metrics on raw stored
// integers: the n code values copied into the step input, then for each
// codeword the sum of the counted positions (the code value, or 2^b - 1
// minus it where the codeword has a 1), with exactly the writes, quantisation
// and statistics of the step on the values. Used when every value involved
// has a small integer format (see isRawCapable). A run of steps can go in
// one call (steps()), into the caller's buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "fixpt/RawBranchBatchAvx2.h"
#include "fixpt/RawStateMetrics.h"

namespace vitdecfixpt {

// Which positions of a step enter its branch metrics: every one; those
// whose selection is nonzero (puncturing; a NaN counts as nonzero); those
// whose selection is zero (erasures; a NaN is erased).
struct CountEvery {
    template <class E>
    bool operator()(const E*, std::int32_t) const { return true; }
};
struct CountKept {
    template <class E>
    bool operator()(const E* sel, std::int32_t i) const { return !(sel[i] == 0); }
};
struct CountErased {
    template <class E>
    bool operator()(const E* sel, std::int32_t i) const { return sel[i] == 0; }
};

class RawBranchMetrics {
public:
    // source: the frame (input or depunctured); stepInput, difference and
    // maxInput share the code values' working format.
    RawBranchMetrics(const VELDSPFixpt::Fixpt& source, VELDSPFixpt::Fixpt* stepInput, VELDSPFixpt::Fixpt* difference,
                     const VELDSPFixpt::Fixpt& maxInput, VELDSPFixpt::Fixpt* bMetric, std::int32_t numCodedBits);

    // Whether every value can take part.
    static bool possible(const VELDSPFixpt::Fixpt* source, const VELDSPFixpt::Fixpt* stepInput,
                         const VELDSPFixpt::Fixpt* difference, const VELDSPFixpt::Fixpt* maxInput,
                         const VELDSPFixpt::Fixpt* bMetric, std::int32_t numCodedBits);

    // The step whose code values start at element `offset` of the source;
    // counts(selection, i) tells whether position i enters the metrics.
    // N: the number of code bits when known at compile time, else 0.
    template <int N, class E, class Counts>
    void step(std::int64_t offset, const E* selection, Counts counts) {
        compute<N, true>(offset, selection, counts, branch_.data(), branchMin_, branchMax_);
    }

    // Bytes of the narrowest signed element (2, 4 or 8) that holds every
    // branch metric of the format.
    int branchBytes() const;

    // `count` steps in one call: step t (0 <= t < count) as step<N> takes
    // it at offset + t * n (selection + t * n), its 2^n metrics into
    // branch[t * 2^n ...] and their extremes into smallest[t], largest[t].
    // The work vectors end as the last step leaves them, the statistics as
    // the `count` steps together leave them, and values() gives the last
    // step's. The steps lie inside the source (sourceCount()); a selection is
    // given for each of their positions unless Counts ignores it; branch
    // holds count * 2^n elements, smallest and largest count each (nothing
    // is written past them). False, with nothing written or noted, when T
    // cannot hold every metric of the format (see branchBytes()).
    template <int N, class T, class E, class Counts>
    bool steps(std::int64_t offset, std::int32_t count, const E* selection, Counts counts, T* branch, T* smallest,
               T* largest) {
        if (bmTarget_.lowest() < std::numeric_limits<T>::min() || bmTarget_.highest() > std::numeric_limits<T>::max()) {
            return false;
        }
        if (count <= 0) {
            return true;
        }
        const std::int32_t n = N > 0 ? N : n_;
        const std::int64_t codewords = std::int64_t{1} << n;
        std::int32_t t = 0;
        while (t < count) {
            std::int32_t blockEnd = count;
            if constexpr (std::is_same_v<T, std::int16_t> && std::is_same_v<Counts, CountEvery>) {
                if (cleanRun_ != nullptr) {
                    t += cleanRun(offset + std::int64_t{t} * n, count - t, branch + t * codewords, smallest + t,
                                  largest + t);
                    blockEnd = count - t < kCleanBlock ? count : t + kCleanBlock;
                }
            }
            // What the vector kernel left (or every step without it): clean
            // steps in a plain loop, each other one as step<N> takes it.
            while (t < blockEnd) {
                const std::int64_t at = std::int64_t{t} * n;
                const E* sel = selection != nullptr ? selection + at : selection;
                if (cleanFormats_) {
                    t += cleanPlainRun<N>(offset + at, blockEnd - t, sel, counts, branch + t * codewords,
                                          smallest + t, largest + t);
                }
                if (t < blockEnd) {
                    const std::int64_t dirty = std::int64_t{t} * n;
                    compute<N, false>(offset + dirty, selection != nullptr ? selection + dirty : selection, counts,
                                      branch + t * codewords, smallest[t], largest[t]);
                    ++t;
                }
            }
        }
        finishRun(offset, count, selection, counts, branch + (count - 1) * codewords, smallest[count - 1],
                  largest[count - 1]);
        return true;
    }

    // Lets steps() use the vector kernel where it applies (the default);
    // tests turn it off to compare.
    void useVectorKernel(bool on);
    bool hasVectorKernel() const { return cleanRun_ != nullptr; }

    // The step's branch metrics as written, and their extremes.
    const std::int64_t* values() const { return branch_.data(); }
    std::int64_t smallest() const { return branchMin_; }
    std::int64_t largest() const { return branchMax_; }

    // Elements of the source the frame may read.
    int sourceCount() const { return source_.getCount(); }
    // Adds the statistics of the raw writes into the values' records.
    void foldStatistics();

    static constexpr std::int32_t kMaxCodedBits = 31;

private:
    // One step into out[0 .. 2^n) with its extremes, noting the statistics;
    // with Store also the writes into the work vectors.
    template <int N, bool Store, class T, class E, class Counts>
    void compute(std::int64_t offset, const E* selection, Counts counts, T* out, T& smallest, T& largest);
    // Steps in blocks of kCleanBlock whose code values all lie in 0..top
    // (see RawBranchBatchAvx2.h), noted as the steps note them; steps done.
    std::int32_t cleanRun(std::int64_t offset, std::int32_t count, std::int16_t* branch, std::int16_t* smallest,
                          std::int16_t* largest);
    // Steps whose code values all lie in 0..top, in a plain loop, until the
    // first other one; noted as the steps note them; steps done.
    template <int N, class T, class E, class Counts>
    std::int32_t cleanPlainRun(std::int64_t offset, std::int32_t count, const E* selection, Counts counts, T* branch,
                               T* smallest, T* largest);
    template <int N, class U, class T, class E, class Counts>
    std::int32_t cleanPlainRunOn(std::int64_t offset, std::int32_t count, const E* selection, Counts counts,
                                 T* branch, T* smallest, T* largest);
    // The work vectors and values() as the run's last step leaves them.
    template <class T, class E, class Counts>
    void finishRun(std::int64_t offset, std::int32_t count, const E* selection, Counts counts, const T* lastBranch,
                   T lastMin, T lastMax);

    static constexpr std::int32_t kCleanBlock = kCleanRunSteps;

    const VELDSPFixpt::Fixpt& source_;
    VELDSPFixpt::Fixpt* stepInput_;
    VELDSPFixpt::Fixpt* difference_;
    VELDSPFixpt::Fixpt* bMetric_;
    RawTarget sourceTarget_, stepTarget_, differenceTarget_, bmTarget_;
    unsigned char* stepData_;
    unsigned char* differenceData_;
    unsigned char* bmData_;
    std::int64_t top_;
    std::int32_t n_;
    std::vector<std::int64_t> branch_;
    std::int64_t branchMin_ = 0, branchMax_ = 0;
    // Values in 0..top (as stored in the source's containers) are read
    // as they are and fit every format on the way, and no sum of them
    // leaves the metric format.
    bool cleanFormats_ = false;
    CleanRunFcn cleanRunChoice_ = nullptr;  // the vector kernel when the formats allow it
    CleanRunFcn cleanRun_ = nullptr;        // the one steps() uses
};

template <int N, bool Store, class T, class E, class Counts>
void RawBranchMetrics::compute(std::int64_t offset, const E* selection, Counts counts, T* out, T& smallestOut,
                               T& largestOut) {
    const std::int32_t n = N > 0 ? N : n_;
    const unsigned char* src = static_cast<const unsigned char*>(source_.data());
    std::int64_t in[kMaxCodedBits], term1[kMaxCodedBits];
    bool counted[kMaxCodedBits];
    for (std::int32_t i = 0; i < n; ++i) {
        in[i] = stepTarget_.put(sourceTarget_.load(src + (offset + i) * sourceTarget_.bytes()));
        if constexpr (Store) {
            stepTarget_.store(stepData_ + i * stepTarget_.bytes(), in[i]);
        }
    }
    // A counted position's difference is written (after 2^b - 1 itself)
    // once for every codeword with a 1 there: 2^(n-1) times.
    const auto half = static_cast<std::uint32_t>(std::int64_t{1} << (n - 1));
    std::int64_t bound = 0;
    bool nonnegative = true;
    std::int32_t lastCounted = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        counted[i] = counts(selection, i);
        if (!counted[i]) {
            continue;
        }
        term1[i] = differenceTarget_.putRepeated(top_ - in[i], half);
        nonnegative = nonnegative && in[i] >= 0 && term1[i] >= 0;
        bound += in[i] > term1[i] ? in[i] : term1[i];
        lastCounted = lastCounted < 0 ? i : lastCounted;
    }
    const std::int32_t codewords = std::int32_t{1} << n;
    if (nonnegative && bound <= bmTarget_.highest()) [[likely]] {
        // No sum leaves the format and the partial sums only grow: they
        // span 0 (each codeword's start) to the largest sum. A codeword's
        // sum is that of the codeword without its lowest 1 plus the
        // change that bit makes.
        std::int64_t change[kMaxCodedBits];
        std::int64_t base = 0;
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t i = n - 1 - j;
            change[j] = counted[i] ? term1[i] - in[i] : 0;
            base += counted[i] ? in[i] : 0;
        }
        // On the stack when the size is known (kept in registers).
        std::int64_t local[N > 0 ? (1 << N) : 1];
        std::int64_t* sums = N > 0 ? local : branch_.data();
        sums[0] = base;
        std::int64_t smallest = base, largest = base;
        for (std::int32_t c = 1; c < codewords; ++c) {
            const std::int64_t sum = sums[c & (c - 1)] + change[__builtin_ctz(static_cast<unsigned>(c))];
            sums[c] = sum;
            smallest = sum < smallest ? sum : smallest;
            largest = sum > largest ? sum : largest;
        }
        for (std::int32_t c = 0; c < codewords; ++c) {
            if constexpr (Store) {
                bmTarget_.store(bmData_ + c * bmTarget_.bytes(), sums[c]);
            }
            out[c] = static_cast<T>(sums[c]);
        }
        bmTarget_.noteRange(0, largest);
        smallestOut = static_cast<T>(smallest);
        largestOut = static_cast<T>(largest);
    } else {
        std::int64_t smallest = INT64_MAX, largest = INT64_MIN;
        for (std::int32_t c = 0; c < codewords; ++c) {
            std::int64_t sum = bmTarget_.put(0);
            for (std::int32_t j = 0; j < n; ++j) {
                const std::int32_t i = n - 1 - j;
                if (counted[i]) {
                    sum = bmTarget_.put(sum + (((c >> j) & 1) != 0 ? term1[i] : in[i]));
                }
            }
            if constexpr (Store) {
                bmTarget_.store(bmData_ + c * bmTarget_.bytes(), sum);
            }
            out[c] = static_cast<T>(sum);
            smallest = sum < smallest ? sum : smallest;
            largest = sum > largest ? sum : largest;
        }
        smallestOut = static_cast<T>(smallest);
        largestOut = static_cast<T>(largest);
    }
    if (lastCounted >= 0) {
        differenceTarget_.noteRange(top_, top_);
        if constexpr (Store) {
            // The last codeword has every bit set; its last counted
            // position is the lowest counted one.
            differenceTarget_.store(differenceData_, term1[lastCounted]);
        }
    }
}

template <class T, class E, class Counts>
void RawBranchMetrics::finishRun(std::int64_t offset, std::int32_t count, const E* selection, Counts counts,
                                 const T* lastBranch, T lastMin, T lastMax) {
    const unsigned char* src = static_cast<const unsigned char*>(source_.data());
    const auto codeValue = [&](std::int64_t at) {
        return stepTarget_.quantized(sourceTarget_.load(src + at * sourceTarget_.bytes()));
    };
    const std::int64_t last = offset + std::int64_t{count - 1} * n_;
    for (std::int32_t i = 0; i < n_; ++i) {
        stepTarget_.store(stepData_ + i * stepTarget_.bytes(), codeValue(last + i));
    }
    // The difference holds that of the lowest counted position of the last
    // step counting any.
    for (std::int32_t t = count - 1; t >= 0; --t) {
        const std::int64_t at = std::int64_t{t} * n_;
        const E* sel = selection != nullptr ? selection + at : selection;
        std::int32_t i = 0;
        while (i < n_ && !counts(sel, i)) {
            ++i;
        }
        if (i < n_) {
            differenceTarget_.store(differenceData_, differenceTarget_.quantized(top_ - codeValue(offset + at + i)));
            break;
        }
    }
    const std::int32_t codewords = std::int32_t{1} << n_;
    for (std::int32_t c = 0; c < codewords; ++c) {
        bmTarget_.store(bmData_ + c * bmTarget_.bytes(), lastBranch[c]);
        branch_[static_cast<std::size_t>(c)] = lastBranch[c];
    }
    branchMin_ = lastMin;
    branchMax_ = lastMax;
}

template <int N, class T, class E, class Counts>
std::int32_t RawBranchMetrics::cleanPlainRun(std::int64_t offset, std::int32_t count, const E* selection,
                                             Counts counts, T* branch, T* smallest, T* largest) {
    switch (sourceTarget_.bytes()) {
        case 1: return cleanPlainRunOn<N, std::uint8_t>(offset, count, selection, counts, branch, smallest, largest);
        case 2: return cleanPlainRunOn<N, std::uint16_t>(offset, count, selection, counts, branch, smallest, largest);
        case 4: return cleanPlainRunOn<N, std::uint32_t>(offset, count, selection, counts, branch, smallest, largest);
        default: return cleanPlainRunOn<N, std::uint64_t>(offset, count, selection, counts, branch, smallest, largest);
    }
}

template <int N, class U, class T, class E, class Counts>
std::int32_t RawBranchMetrics::cleanPlainRunOn(std::int64_t offset, std::int32_t count, const E* selection,
                                               Counts counts, T* branch, T* smallest, T* largest) {
    const std::int32_t n = N > 0 ? N : n_;
    const std::int32_t codewords = std::int32_t{1} << n;
    const unsigned char* src = static_cast<const unsigned char*>(source_.data()) + offset * std::int64_t{sizeof(U)};
    const auto top = static_cast<std::uint64_t>(top_);
    std::int64_t valueMin = INT64_MAX, valueMax = INT64_MIN, countedMax = INT64_MIN, largestMax = 0;
    std::int32_t t = 0;
    for (; t < count; ++t) {
        std::int64_t in[kMaxCodedBits];
        bool clean = true;
        for (std::int32_t i = 0; i < n; ++i) {
            U stored;
            std::memcpy(&stored, src + (std::int64_t{t} * n + i) * std::int64_t{sizeof(U)}, sizeof(U));
            clean = clean && static_cast<std::uint64_t>(stored) <= top;
            in[i] = static_cast<std::int64_t>(stored);
        }
        if (!clean) {
            break;
        }
        // As compute() takes a step whose values and sums stay in their
        // formats: the counted positions' values or differences, summed.
        const E* sel = selection != nullptr ? selection + std::int64_t{t} * n : selection;
        std::int64_t change[kMaxCodedBits];
        std::int64_t base = 0, low = 0, high = 0;
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t i = n - 1 - j;
            const std::int64_t value = in[i];
            valueMin = value < valueMin ? value : valueMin;
            valueMax = value > valueMax ? value : valueMax;
            const bool counted = counts(sel, i);
            const std::int64_t flipped = top_ - value;
            change[j] = counted ? flipped - value : 0;
            base += counted ? value : 0;
            low += counted ? (value < flipped ? value : flipped) : 0;
            high += counted ? (value > flipped ? value : flipped) : 0;
            countedMax = counted && value > countedMax ? value : countedMax;
        }
        T* out = branch + std::int64_t{t} * codewords;
        out[0] = static_cast<T>(base);
        for (std::int32_t c = 1; c < codewords; ++c) {
            out[c] = static_cast<T>(out[c & (c - 1)] + change[__builtin_ctz(static_cast<unsigned>(c))]);
        }
        smallest[t] = static_cast<T>(low);
        largest[t] = static_cast<T>(high);
        largestMax = high > largestMax ? high : largestMax;
    }
    if (t > 0) {
        stepTarget_.noteRange(valueMin, valueMax);
        if (countedMax >= 0) {
            // Top itself, then top minus each counted value.
            differenceTarget_.noteRange(top_ - countedMax, top_);
        }
        bmTarget_.noteRange(0, largestMax);
    }
    return t;
}

}  // namespace vitdecfixpt
