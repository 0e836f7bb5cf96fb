#include "fixpt/RawStateMetrics.h"

#include <algorithm>

#include "numformat/Storage.h"
#include "velnumeric/FixptLog.h"

namespace vitdecfixpt {

using VELDSPFixpt::Fixpt;

namespace {
constexpr int kMaxRawWordLength = 62;
}

bool isRawCapable(const Fixpt* value) {
    if (value == nullptr || value->isComplex() ||
        value->getAttributes().getStorage() != VELDSPFixpt::FixptStorage::fixedPoint) {
        return false;
    }
    const numformat::FixptFormat& f = value->format();
    return f.fracLength == 0 && f.wordLength >= 1 && f.wordLength <= kMaxRawWordLength;
}

RawTarget::RawTarget(const Fixpt& value)
    : wordLength_(value.format().wordLength),
      bytes_(numformat::containerBytes(value.format().wordLength)),
      isSigned_(value.format().isSigned),
      saturate_(value.getAttributes().getOverflowMode() != FXP_OVERFLOW_WRAP) {
    if (isSigned_) {
        hi_ = (std::int64_t{1} << (wordLength_ - 1)) - 1;
        lo_ = -hi_ - 1;
    } else {
        lo_ = 0;
        hi_ = (std::int64_t{1} << wordLength_) - 1;
    }
}

std::int64_t RawTarget::overflow(std::int64_t x) {
    if (saturate_) {
        ++saturations_;
        return x < lo_ ? lo_ : hi_;
    }
    ++wraps_;
    const std::uint64_t mask = (std::uint64_t{1} << wordLength_) - 1;
    std::uint64_t u = static_cast<std::uint64_t>(x) & mask;
    if (isSigned_ && ((u >> (wordLength_ - 1)) & 1u) != 0) {
        u |= ~mask;
    }
    return static_cast<std::int64_t>(u);
}

void RawTarget::foldInto(Fixpt& value) const {
    VELDSPFixpt::FixptLogRecord& record = value.getLogRecord();
    record.counters[0] += wraps_;
    record.counters[1] += saturations_;
    if (seenMin_ <= seenMax_ && VELDSPFixpt::minMaxLoggingMode(value.getAttributes().getBlock()) == 1) {
        record.minimum = std::min(record.minimum, static_cast<double>(seenMin_));
        record.maximum = std::max(record.maximum, static_cast<double>(seenMax_));
        record.rangeFlag = 1;
    }
}

std::int64_t RawTarget::load(const void* p) const {
    return numformat::loadStored64(p, bytes_, wordLength_, isSigned_);
}

void RawTarget::store(void* p, std::int64_t x) const {
    numformat::storeStored(p, x, bytes_);
}

RawStateMetrics::RawStateMetrics(Fixpt* bMetric, Fixpt* stateMetric, Fixpt* tempMetric, Fixpt* minMetric,
                                 Fixpt* curMetric, Fixpt* candidate, Fixpt* renormMetric, const RawAcsTables& tables)
    : values_{stateMetric, tempMetric, minMetric, curMetric, candidate, renormMetric},
      bData_(static_cast<unsigned char*>(const_cast<void*>(bMetric->data()))),
      smData_(static_cast<unsigned char*>(const_cast<void*>(stateMetric->data()))),
      tempData_(static_cast<unsigned char*>(const_cast<void*>(tempMetric->data()))),
      bm_(*bMetric),
      sm_(*stateMetric),
      temp_(*tempMetric),
      min_(*minMetric),
      cur_(*curMetric),
      cand_(*candidate),
      renorm_(*renormMetric),
      t_(tables),
      branch_(static_cast<std::size_t>(tables.numCodewords)),
      metric_(static_cast<std::size_t>(tables.numStates)),
      tempMetric_(static_cast<std::size_t>(tables.numStates)) {}

std::int32_t RawStateMetrics::step(std::int32_t slot) {
    const std::int32_t states = t_.numStates;
    const std::size_t codewords = branch_.size();
    for (std::size_t c = 0; c < codewords; ++c) {
        branch_[c] = bm_.load(bData_ + c * static_cast<std::size_t>(bm_.bytes()));
    }
    for (std::int32_t s = 0; s < states; ++s) {
        metric_[static_cast<std::size_t>(s)] = sm_.load(smData_ + static_cast<std::size_t>(s) * sm_.bytes());
    }
    std::int64_t* temp = tempMetric_.data();
    const std::int64_t* branch = branch_.data();
    const std::int64_t row = static_cast<std::int64_t>(slot) * states;

    std::int64_t minimum = min_.put(t_.maxVal);
    for (std::int32_t s = 0; s < states; ++s) {
        temp[s] = temp_.put(minimum);
    }
    for (std::int32_t s = 0; s < states; ++s) {
        const std::int64_t cur = cur_.put(metric_[static_cast<std::size_t>(s)]);
        for (std::int32_t u = 0; u < t_.numInputs; ++u) {
            const std::int64_t index = static_cast<std::int64_t>(u) * states + s;
            const std::uint32_t next = t_.nextStateTable[index];
            cand_.put(cur);
            const std::int64_t candidate = cand_.put(cur + branch[t_.outputTable[index]]);
            if (candidate < temp[next]) {
                temp[next] = temp_.put(candidate);
                if (candidate < minimum) {
                    minimum = min_.put(candidate);
                }
                t_.tbState[row + next] = static_cast<std::uint32_t>(s);
                t_.tbInput[row + next] = static_cast<std::uint32_t>(u);
            }
        }
    }
    const std::int64_t zero = cur_.put(0);
    std::int32_t best = 0;
    for (std::int32_t s = 0; s < states; ++s) {
        renorm_.put(temp[s]);
        const std::int64_t renormed = renorm_.put(temp[s] - minimum);
        sm_.store(smData_ + static_cast<std::size_t>(s) * sm_.bytes(), sm_.put(renormed));
        temp_.store(tempData_ + static_cast<std::size_t>(s) * temp_.bytes(), temp[s]);
        if (renormed == zero) {
            best = s;
        }
    }
    return best;
}

void RawStateMetrics::foldStatistics() {
    const RawTarget* targets[6] = {&sm_, &temp_, &min_, &cur_, &cand_, &renorm_};
    for (int i = 0; i < 6; ++i) {
        targets[i]->foldInto(*values_[i]);
    }
}

}  // namespace vitdecfixpt
