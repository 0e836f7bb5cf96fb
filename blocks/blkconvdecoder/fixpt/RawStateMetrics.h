// The add-compare-select step of the fixed-point decoder on raw stored
// integers. It performs exactly the writes the fixed-point values would
// (same order, same values, each quantised to its target's integer format
// with the target's overflow mode) and keeps each target's statistics, which
// it adds into the values' records before they are merged. Used when every
// metric value is a real integer format (fraction length 0) of at most 62
// bits, so that a sum of two fits 64 bits; otherwise the decoder works on the
// fixed-point values themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "velnumeric/Fixpt.h"

namespace vitdecfixpt {

// One value's integer format and the statistics of the raw writes into it.
class RawTarget {
public:
    RawTarget() = default;
    explicit RawTarget(const VELDSPFixpt::Fixpt& value);

    // Quantises x to the format (saturating or wrapping), notes the write
    // and gives the stored value.
    std::int64_t put(std::int64_t x) {
        if (x < lo_ || x > hi_) [[unlikely]] {
            x = overflow(x);
        }
        if (x < seenMin_) seenMin_ = x;
        if (x > seenMax_) seenMax_ = x;
        return x;
    }
    // Adds the statistics into the value's record (min/max only when the
    // block logs them).
    void foldInto(VELDSPFixpt::Fixpt& value) const;

    std::int64_t load(const void* p) const;
    void store(void* p, std::int64_t x) const;
    int bytes() const { return bytes_; }

private:
    std::int64_t overflow(std::int64_t x);

    std::int64_t lo_ = 0, hi_ = 0;
    int wordLength_ = 0;
    int bytes_ = 0;
    bool isSigned_ = false;
    bool saturate_ = true;
    std::uint32_t wraps_ = 0, saturations_ = 0;
    std::int64_t seenMin_ = INT64_MAX, seenMax_ = INT64_MIN;
};

// Whether the value can take part in the raw step.
bool isRawCapable(const VELDSPFixpt::Fixpt* value);

struct RawAcsTables {
    const std::uint32_t* outputTable;
    const std::uint32_t* nextStateTable;
    std::uint32_t* tbState;
    std::uint32_t* tbInput;
    std::int32_t numStates;
    std::int32_t numInputs;  // 2^k
    std::int32_t numCodewords;  // 2^n
    std::int32_t maxVal;
};

class RawStateMetrics {
public:
    // The metric values: bMetric, stateMetric, tempMetric, minMetric,
    // curMetric, candidate, renormMetric.
    RawStateMetrics(VELDSPFixpt::Fixpt* bMetric, VELDSPFixpt::Fixpt* stateMetric, VELDSPFixpt::Fixpt* tempMetric,
                    VELDSPFixpt::Fixpt* minMetric, VELDSPFixpt::Fixpt* curMetric, VELDSPFixpt::Fixpt* candidate,
                    VELDSPFixpt::Fixpt* renormMetric, const RawAcsTables& tables);

    // One step writing traceback slot `slot`; the best state.
    std::int32_t step(std::int32_t slot);
    // Adds the statistics of the raw writes into the values' records.
    void foldStatistics();

private:
    VELDSPFixpt::Fixpt* values_[6];  // stateMetric, tempMetric, minMetric, curMetric, candidate, renormMetric
    unsigned char* bData_;
    unsigned char* smData_;
    unsigned char* tempData_;
    RawTarget bm_, sm_, temp_, min_, cur_, cand_, renorm_;
    RawAcsTables t_;
    std::vector<std::int64_t> branch_, metric_, tempMetric_;
};

}  // namespace vitdecfixpt
