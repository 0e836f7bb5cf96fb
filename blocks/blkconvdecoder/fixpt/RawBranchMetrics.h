// The fixed-point decoder's per-step input and branch metrics on raw stored
// integers: the n code values copied into the step input, then for each
// codeword the sum of the counted positions (the code value, or 2^b - 1
// minus it where the codeword has a 1), with exactly the writes, quantisation
// and statistics of the step on the values. Used when every value involved
// has a small integer format (see isRawCapable).
#pragma once

#include <cstdint>
#include <vector>

#include "fixpt/RawStateMetrics.h"

namespace vitdecfixpt {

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
        const std::int32_t n = N > 0 ? N : n_;
        const unsigned char* src = static_cast<const unsigned char*>(source_.data());
        std::int64_t in[kMaxCodedBits], term1[kMaxCodedBits];
        bool counted[kMaxCodedBits];
        for (std::int32_t i = 0; i < n; ++i) {
            in[i] = stepTarget_.put(sourceTarget_.load(src + (offset + i) * sourceTarget_.bytes()));
            stepTarget_.store(stepData_ + i * stepTarget_.bytes(), in[i]);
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
            unsigned char* const bm = bmData_;
            const int bytes = bmTarget_.bytes();
            for (std::int32_t c = 0; c < codewords; ++c) {
                bmTarget_.store(bm + c * bytes, sums[c]);
                branch_[c] = sums[c];
            }
            bmTarget_.noteRange(0, largest);
            branchMin_ = smallest;
            branchMax_ = largest;
        } else {
            branchMin_ = INT64_MAX;
            branchMax_ = INT64_MIN;
            for (std::int32_t c = 0; c < codewords; ++c) {
                std::int64_t sum = bmTarget_.put(0);
                for (std::int32_t j = 0; j < n; ++j) {
                    const std::int32_t i = n - 1 - j;
                    if (counted[i]) {
                        sum = bmTarget_.put(sum + (((c >> j) & 1) != 0 ? term1[i] : in[i]));
                    }
                }
                bmTarget_.store(bmData_ + c * bmTarget_.bytes(), sum);
                branch_[c] = sum;
                branchMin_ = sum < branchMin_ ? sum : branchMin_;
                branchMax_ = sum > branchMax_ ? sum : branchMax_;
            }
        }
        if (lastCounted >= 0) {
            differenceTarget_.noteRange(top_, top_);
            // The last codeword has every bit set; its last counted position
            // is the lowest counted one.
            differenceTarget_.store(differenceData_, term1[lastCounted]);
        }
    }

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
};

}  // namespace vitdecfixpt
