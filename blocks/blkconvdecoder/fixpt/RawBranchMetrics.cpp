#include "fixpt/RawBranchMetrics.h"

namespace vitdecfixpt {

using VELDSPFixpt::Fixpt;

namespace {
unsigned char* storage(Fixpt* value) {
    return static_cast<unsigned char*>(const_cast<void*>(value->data()));
}
}  // namespace

bool RawBranchMetrics::possible(const Fixpt* source, const Fixpt* stepInput, const Fixpt* difference,
                                const Fixpt* maxInput, const Fixpt* bMetric, std::int32_t numCodedBits) {
    return numCodedBits >= 1 && numCodedBits <= kMaxCodedBits && isRawCapable(source) && isRawCapable(stepInput) &&
           isRawCapable(difference) && isRawCapable(maxInput) && isRawCapable(bMetric) &&
           stepInput->getCount() >= numCodedBits && difference->getCount() >= 1 && maxInput->getCount() >= 1 &&
           bMetric->getCount() >= (std::int64_t{1} << numCodedBits);
}

RawBranchMetrics::RawBranchMetrics(const Fixpt& source, Fixpt* stepInput, Fixpt* difference, const Fixpt& maxInput,
                                   Fixpt* bMetric, std::int32_t numCodedBits)
    : source_(source),
      stepInput_(stepInput),
      difference_(difference),
      bMetric_(bMetric),
      sourceTarget_(source),
      stepTarget_(*stepInput),
      differenceTarget_(*difference),
      bmTarget_(*bMetric),
      stepData_(storage(stepInput)),
      differenceData_(storage(difference)),
      bmData_(storage(bMetric)),
      top_(RawTarget(maxInput).load(maxInput.data())),
      n_(numCodedBits),
      branch_(std::size_t{1} << numCodedBits) {
    // A stored value at most top is read as it is (no bits set beyond its
    // word), fits every format on the way, and no sum of them leaves the
    // metric format. The vector kernel reads single bytes into 16 bits.
    cleanFormats_ = top_ >= 0 && top_ <= sourceTarget_.highest() && top_ <= stepTarget_.highest() &&
                    top_ <= differenceTarget_.highest() && top_ <= (bmTarget_.highest() / n_);
    cleanRunChoice_ = cleanFormats_ && sourceTarget_.bytes() == 1 && branchBytes() == 2 ? chooseCleanRun(n_) : nullptr;
    cleanRun_ = cleanRunChoice_;
}

int RawBranchMetrics::branchBytes() const {
    const auto fits = [this](std::int64_t lo, std::int64_t hi) {
        return bmTarget_.lowest() >= lo && bmTarget_.highest() <= hi;
    };
    return fits(INT16_MIN, INT16_MAX) ? 2 : fits(INT32_MIN, INT32_MAX) ? 4 : 8;
}

void RawBranchMetrics::useVectorKernel(bool on) { cleanRun_ = on ? cleanRunChoice_ : nullptr; }

std::int32_t RawBranchMetrics::cleanRun(std::int64_t offset, std::int32_t count, std::int16_t* branch,
                                        std::int16_t* smallest, std::int16_t* largest) {
    const auto* values = static_cast<const std::uint8_t*>(source_.data()) + offset;
    CleanRunExtremes x;
    const std::int32_t done = cleanRun_(values, count, static_cast<std::int16_t>(top_), branch, smallest, largest, x);
    if (done > 0) {
        // What the steps note: every value, top and top minus every value,
        // and 0 to each step's largest metric.
        stepTarget_.noteRange(x.valueMin, x.valueMax);
        differenceTarget_.noteRange(top_ - x.valueMax, top_);
        bmTarget_.noteRange(0, x.largestMax);
    }
    return done;
}

void RawBranchMetrics::foldStatistics() {
    stepTarget_.foldInto(*stepInput_);
    differenceTarget_.foldInto(*difference_);
    bmTarget_.foldInto(*bMetric_);
}

}  // namespace vitdecfixpt
