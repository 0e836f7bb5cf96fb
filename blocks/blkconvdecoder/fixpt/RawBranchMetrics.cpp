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
      branch_(std::size_t{1} << numCodedBits) {}

void RawBranchMetrics::foldStatistics() {
    stepTarget_.foldInto(*stepInput_);
    differenceTarget_.foldInto(*difference_);
    bmTarget_.foldInto(*bMetric_);
}

}  // namespace vitdecfixpt
