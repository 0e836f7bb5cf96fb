/*
 * Runs the add-compare-select steps of a Viterbi decoder on raw integers, keeping the overflow
 * counts and value ranges that Fixpt objects would log. RawTarget holds the integer limits and
 * overflow handling of one format, and RawStateMetrics runs the trellis steps on such targets. For
 * shift-register trellises a step uses 16-bit or 32-bit lanes on a mirror of the state metrics,
 * and carefulOn does a step one value at a time for the general case. The mirror must be flushed
 * before the work vectors are read, and deferred survivor columns must be expanded before the
 * traceback tables are read. foldStatistics finally adds the gathered counts and ranges to the
 * Fixpt values.
 */
#include "fixpt/RawStateMetrics.h"

#include <algorithm>

#include "numformat/Storage.h"
#include "velnumeric/FixptLog.h"

namespace vitdecfixpt {

using VELDSPFixpt::Fixpt;

namespace {
// At 62 bits the sum of two unsigned values is at most 2^63 - 2, so adding a branch metric to a
// state metric cannot overflow std::int64_t.
constexpr int kMaxRawWordLength = 62;
}

// Accepts real fixed-point values with no fraction bits, where the stored integer equals the
// value, so no scaling is needed. A null pointer gives false.
bool isRawCapable(const Fixpt* value) {
    if (value == nullptr || value->isComplex() ||
        value->getAttributes().getStorage() != VELDSPFixpt::FixptStorage::fixedPoint) {
        return false;
    }
    const numformat::FixptFormat& f = value->format();
    return f.fracLength == 0 && f.wordLength >= 1 && f.wordLength <= kMaxRawWordLength;
}

// Derives the integer limits from the format: signed 8 bits gives -128 to 127, unsigned 8 bits 0
// to 255. Every overflow mode other than wrap is treated as saturating. Word lengths must have
// passed isRawCapable, or the shifts could exceed 64-bit range.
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

// Expects x outside lo_ to hi_: when saturating, anything not below lo_ returns hi_, so a value in
// range would come back wrong. Each call counts one saturation or one wrap.
std::int64_t RawTarget::overflow(std::int64_t x) {
    if (saturate_) {
        ++saturations_;
        return x < lo_ ? lo_ : hi_;
    }
    ++wraps_;
    // Wrapping keeps the low wordLength_ bits, then extends the sign. For signed 8 bits, 130 keeps
    // the pattern 130, bit 7 is set, and filling the upper bits gives -126.
    const std::uint64_t mask = (std::uint64_t{1} << wordLength_) - 1;
    std::uint64_t u = static_cast<std::uint64_t>(x) & mask;
    if (isSigned_ && ((u >> (wordLength_ - 1)) & 1u) != 0) {
        u |= ~mask;
    }
    return static_cast<std::int64_t>(u);
}

// Works on a copy, so the conversion leaves this target's counters and seen range unchanged.
std::int64_t RawTarget::quantized(std::int64_t x) const {
    RawTarget scratch = *this;
    return scratch.put(x);
}

// Adds to the record without clearing this target's counts, so a second call would add the same
// overflows again.
void RawTarget::foldInto(Fixpt& value) const {
    VELDSPFixpt::FixptLogRecord& record = value.getLogRecord();
    record.counters[0] += wraps_;
    record.counters[1] += saturations_;
    // An inverted range, minimum above maximum, means there is nothing to fold. The range also
    // needs min/max logging mode 1, while the overflow counts above are added in either case.
    if (seenMin_ <= seenMax_ && VELDSPFixpt::minMaxLoggingMode(value.getAttributes().getBlock()) == 1) {
        record.minimum = std::min(record.minimum, static_cast<double>(seenMin_));
        record.maximum = std::max(record.maximum, static_cast<double>(seenMax_));
        record.rangeFlag = 1;
    }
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
      tempMetric_(static_cast<std::size_t>(tables.numStates)) {
    // 32-bit lanes hold every metric of the format; branch metrics are
    // checked each step.
    const bool fits32 = sm_.lowest() >= INT32_MIN && sm_.highest() <= INT32_MAX;
    // The lane kernels need one input bit per step, so any input count other than 2 is passed as 0
    // bits.
    if (fits32 && isShiftRegisterTrellis(t_.numStates, t_.numInputs == 2 ? 1 : 0, t_.nextStateTable)) {
        shiftTable_ = std::make_unique<ShiftBranchTable>(t_.numStates, t_.outputTable);
        shiftAcs_ = chooseShiftAcs(t_.kernelLanes);
        // The starting metric of every state, as the minimum's format holds it. quantized() keeps
        // this setup from being counted as an overflow; each step puts maxVal itself and counts it
        // then.
        ceiling_ = min_.quantized(t_.maxVal);
        branch32_.resize(std::max<std::size_t>(branch_.size(), 8));
        metric32_.resize(metric_.size());
        temp32_.resize(metric_.size());
        // One flag per ring column: nonzero once the column's input row holds its full fixed
        // pattern, so that later steps can skip writing it.
        inputRowWritten_.assign(static_cast<std::size_t>(std::max(t_.ringColumns, 0)), 0);
        // 16-bit lanes also index codewords with 16 bits.
        if (ceiling_ >= INT16_MIN && ceiling_ <= INT16_MAX && branch_.size() <= 65536) {
            shortAcs_ = chooseShortAcs(t_.kernelLanes, t_.numStates);
        }
        if (shortAcs_ != nullptr) {
            shortTable_ = std::make_unique<ShortBranchTable>(t_.numStates, t_.outputTable);
            branch16_.resize(std::max<std::size_t>(branch_.size(), 16));
            metric16_.resize(metric_.size());
            temp16_.resize(metric_.size());
            shortRun_ = chooseShortRun(t_.kernelLanes, t_.numStates, t_.numCodewords);
            if (shortRun_ != nullptr) {
                const std::size_t columns = inputRowWritten_.size();
                // One decision bit per state and column, 32 states to a word: 64 states take two
                // words per column.
                decisions_.assign(columns * static_cast<std::size_t>(t_.numStates / 32), 0);
                deferred_.assign(columns, 0);
            }
            // A step on 16-bit lanes that finds every state: sums and
            // renormalised metrics within 16 bits and the format, and every
            // candidate below the ceiling.
            shortLowestSum_ = std::max<std::int64_t>(INT16_MIN, sm_.lowest());
            // The ceiling itself is excluded because a candidate must be strictly below it to win.
            // With a signed 8-bit state metric and a ceiling of 100, the limit is min(32767, 127,
            // 99) = 99.
            shortHighestSum_ = std::min<std::int64_t>({INT16_MAX, sm_.highest(), ceiling_ - 1});
            shortSpreadLimit_ = std::min<std::int64_t>(INT16_MAX, sm_.highest());
        }
    }
}

// Copies the state metrics into 32-bit lanes and finds their exact range, from which shiftStepOn
// bounds the next step's sums. The narrowing loses nothing because the lanes are set up just for
// formats that fit 32 bits.
void RawStateMetrics::loadMirror() {
    metricMin_ = INT64_MAX;
    metricMax_ = INT64_MIN;
    for (std::size_t s = 0; s < metric32_.size(); ++s) {
        const std::int64_t m = sm_.load(smData_ + s * static_cast<std::size_t>(sm_.bytes()));
        metric32_[s] = static_cast<std::int32_t>(m);
        metricMin_ = std::min(metricMin_, m);
        metricMax_ = std::max(metricMax_, m);
    }
    mirrored_ = true;
    short_ = false;
}

// Lossless under the caller's check that metricMin_ and metricMax_ lie within 16 bits. From here
// until toWideLanes, metric16_ is the current copy and metric32_ is stale.
void RawStateMetrics::toShortLanes() {
    for (std::size_t s = 0; s < metric32_.size(); ++s) {
        metric16_[s] = static_cast<std::int16_t>(metric32_[s]);
    }
    short_ = true;
}

void RawStateMetrics::toWideLanes() {
    for (std::size_t s = 0; s < metric32_.size(); ++s) {
        metric32_[s] = metric16_[s];
    }
    short_ = false;
}

// Writes the lanes back to the state and temporary metric vectors, reading whichever width short_
// marks as current. It relies on lastMinimum_ from the latest step: a renormalised 12 with minimum
// 5 is stored as 12 and 17.
void RawStateMetrics::flushMirror() {
    // Each new metric is its renormalised metric plus the step's minimum.
    for (std::size_t s = 0; s < metric32_.size(); ++s) {
        const std::int64_t m = short_ ? metric16_[s] : metric32_[s];
        sm_.store(smData_ + s * static_cast<std::size_t>(sm_.bytes()), m);
        temp_.store(tempData_ + s * static_cast<std::size_t>(temp_.bytes()), m + lastMinimum_);
    }
    dirty_ = false;
}

// Loads the branch metrics and their range, then tries the lane step. When that returns false,
// branch_ is already filled, as carefulOn needs it.
bool RawStateMetrics::shiftStep(std::int32_t slot, std::int32_t& best) {
    const std::size_t codewords = branch_.size();
    std::int64_t branchMin = INT64_MAX, branchMax = INT64_MIN;
    for (std::size_t c = 0; c < codewords; ++c) {
        const std::int64_t b = bm_.load(bData_ + c * static_cast<std::size_t>(bm_.bytes()));
        branchMin = std::min(branchMin, b);
        branchMax = std::max(branchMax, b);
        branch_[c] = b;
    }
    return shiftStepOn(slot, best, branch_.data(), branchMin, branchMax);
}

// Does one step on lanes, or returns false before any statistics, traceback entries or row flags
// change, so the same step can still be done by carefulOn. The 32-bit kernel and its table must
// exist, as the wide path does not test for them.
template <class T>
bool RawStateMetrics::shiftStepOn(std::int32_t slot, std::int32_t& best, const T* branch, std::int64_t branchMin,
                                  std::int64_t branchMax) {
    const std::size_t codewords = branch_.size();
    if (branchMin < INT32_MIN || branchMax > INT32_MAX) {
        return false;
    }
    if (!mirrored_) {
        loadMirror();
    }
    // Range bounds stand in for a check of each sum. New metrics lie between the lowest sum, or
    // the ceiling if lower, and the ceiling, so their difference bounds the renormalised metrics.
    // In signed 8 bits, a ceiling of 127 and a lowest sum of -20 allow 147, above 127, so the step
    // is refused.
    const std::int64_t lowestSum = metricMin_ + branchMin;
    const bool inFormat = lowestSum >= sm_.lowest() &&
                          metricMax_ + branchMax <= sm_.highest() &&
                          ceiling_ - std::min(ceiling_, lowestSum) <= sm_.highest();
    if (!inFormat) [[unlikely]] {
        return false;
    }
    const std::int64_t row = static_cast<std::int64_t>(slot) * t_.numStates;
    // If even the largest sum is below the ceiling, each state gets a survivor and its whole input
    // row is written.
    const bool allFound = metricMax_ + branchMax < ceiling_;
    const bool inRing = slot >= 0 && static_cast<std::size_t>(slot) < inputRowWritten_.size();
    // Must read the flag before the update below. A step that may miss some states clears it,
    // since the row could then be partly written.
    const bool inputsWritten = allFound && inRing && inputRowWritten_[static_cast<std::size_t>(slot)] != 0;
    if (inRing) {
        inputRowWritten_[static_cast<std::size_t>(slot)] = allFound ? 1 : 0;
    }
    // If the upper bound cannot exceed the maximum already seen, the exact candidate maximum would
    // not change the statistics and the kernel is told so.
    const bool candidateMaxNeeded = metricMax_ + branchMax > cand_.seenMaximum();
    // 16-bit lanes when every branch metric, old metric, candidate and
    // renormalised metric fits them (the ceiling does, see the constructor).
    const bool shortLanes = shortAcs_ != nullptr && branchMin >= INT16_MIN && branchMax <= INT16_MAX &&
                            metricMin_ >= INT16_MIN && metricMax_ <= INT16_MAX && lowestSum >= INT16_MIN &&
                            metricMax_ + branchMax <= INT16_MAX &&
                            ceiling_ - std::min(ceiling_, lowestSum) <= INT16_MAX;
    ShiftAcsSummary r;
    if (shortLanes) {
        // The lanes keep their width between steps, so the metrics are converted just when the
        // width changes.
        if (!short_) {
            toShortLanes();
        }
        for (std::size_t c = 0; c < codewords; ++c) {
            branch16_[c] = static_cast<std::int16_t>(branch[c]);
        }
        const ShortAcsIo io{t_.numStates,  static_cast<std::int32_t>(codewords),
                            branch16_.data(), metric16_.data(),
                            temp16_.data(),   t_.tbState + row,
                            t_.tbInput + row, static_cast<std::int16_t>(ceiling_),
                            allFound,         inputsWritten,
                            candidateMaxNeeded};
        r = shortAcs_(io, *shortTable_);
        ++shortSteps_;
    } else {
        if (short_) {
            toWideLanes();
        }
        for (std::size_t c = 0; c < codewords; ++c) {
            branch32_[c] = static_cast<std::int32_t>(branch[c]);
        }
        const ShiftAcsIo io{t_.numStates,
                            static_cast<std::int32_t>(codewords),
                            branch32_.data(),
                            metric32_.data(),
                            temp32_.data(),
                            t_.tbState + row,
                            t_.tbInput + row,
                            static_cast<std::int32_t>(ceiling_),
                            allFound,
                            inputsWritten,
                            candidateMaxNeeded};
        r = shiftAcs_(io, *shiftTable_);
        ++wideSteps_;
    }
    // Kept for flushMirror, which rebuilds the temporary metrics from it.
    lastMinimum_ = r.minimum;
    // The writes the plain step notes: the ceiling into the minimum and (S
    // times) the new metrics, each old metric into the current metric and
    // the candidate, every candidate, the improved minima and survivors,
    // the new and renormalised metrics, and 0 into the current metric.
    min_.put(t_.maxVal);
    min_.noteRange(r.minimum, r.minimum);
    temp_.noteRange(r.minimum, ceiling_);
    // The metricMin_ and metricMax_ used here and for the candidate are still those of the old
    // metrics, so they must be replaced after these calls.
    cur_.noteRange(std::min<std::int64_t>(metricMin_, 0), std::max<std::int64_t>(metricMax_, 0));
    cand_.noteRange(std::min<std::int64_t>(metricMin_, r.candidateMin),
                    candidateMaxNeeded ? std::max<std::int64_t>(metricMax_, r.candidateMax) : metricMax_);
    // Subtracting the minimum moves the smallest metric to 0: new metrics from 5 to 17 become 0 to
    // 12, which is the range the next step starts from.
    const std::int64_t spread = static_cast<std::int64_t>(r.maximum) - r.minimum;
    renorm_.noteRange(std::min<std::int64_t>(r.minimum, 0), std::max<std::int64_t>(r.maximum, spread));
    sm_.noteRange(0, spread);
    metricMin_ = 0;
    metricMax_ = spread;
    dirty_ = true;
    best = r.best;
    return true;
}

// The template's body is in this source file, so callers elsewhere link against these three
// instantiations; another branch type needs its own line.
template bool RawStateMetrics::shiftStepOn(std::int32_t, std::int32_t&, const std::int16_t*, std::int64_t,
                                           std::int64_t);
template bool RawStateMetrics::shiftStepOn(std::int32_t, std::int32_t&, const std::int32_t*, std::int64_t,
                                           std::int64_t);
template bool RawStateMetrics::shiftStepOn(std::int32_t, std::int32_t&, const std::int64_t*, std::int64_t,
                                           std::int64_t);

// Runs count consecutive steps, starting at ring column slot. Batches go to runShort while the
// mirror is on 16-bit lanes; where a batch stops early, step() does the next step, so the loop
// advances even if runShort returns 0. Symbols are written from step traceFrom on.
void RawStateMetrics::runSteps(std::int32_t count, std::int32_t slot, const std::int64_t* branch, std::int32_t stride,
                               const std::int64_t* branchMin, const std::int64_t* branchMax, TracebackChain& chain,
                               std::int32_t traceFrom, std::uint32_t* symbols) {
    std::int32_t i = 0;
    while (i < count) {
        if (shortRun_ != nullptr && mirrored_ && short_) {
            const std::int32_t done =
                runShort(i, count, slot, branch, stride, branchMin, branchMax, chain, traceFrom, symbols);
            i += done;
            // A batch may go round the ring more than once, so one subtraction would not do: with
            // 40 columns, slot 38 plus 85 steps gives 123 % 40 = 3.
            slot = static_cast<std::int32_t>((slot + done) % t_.ringColumns);
            if (i == count) {
                break;
            }
        }
        const std::int64_t* stepBranch = branch + static_cast<std::ptrdiff_t>(i) * stride;
        const std::int32_t best = step(slot, stepBranch, branchMin[i], branchMax[i]);
        if (i >= traceFrom) {
            symbols[i] = chain.symbol(static_cast<std::uint32_t>(best), slot);
        }
        ++i;
        slot = slot + 1 < t_.ringColumns ? slot + 1 : 0;
    }
}

// Runs as many steps as the batch kernel accepts and returns that number, possibly 0, in which
// case the statistics and metric range stay as they were. The caller must make sure that the
// mirror is loaded and on 16-bit lanes.
std::int32_t RawStateMetrics::runShort(std::int32_t first, std::int32_t count, std::int32_t slot,
                                       const std::int64_t* branch, std::int32_t stride,
                                       const std::int64_t* branchMin, const std::int64_t* branchMax,
                                       TracebackChain& chain, std::int32_t traceFrom, std::uint32_t* symbols) {
    // Where a step cannot find every state (a low ceiling), the run would
    // stop at once: no need to set it up.
    if (metricMax_ + branchMax[first] > shortHighestSum_ || metricMin_ + branchMin[first] < shortLowestSum_) {
        return 0;
    }
    // The per-step pointers and traceFrom are shifted by first, so the kernel's step 0 is the
    // caller's step first. The traceback tables stay at their base because the kernel gets the
    // slot and ring size.
    const ShortRunIo io{t_.numStates,
                        count - first,
                        branch + static_cast<std::ptrdiff_t>(first) * stride,
                        stride,
                        branchMin + first,
                        branchMax + first,
                        metric16_.data(),
                        metricMin_,
                        metricMax_,
                        t_.tbState,
                        t_.tbInput,
                        decisions_.data(),
                        deferred_.data(),
                        t_.ringColumns,
                        slot,
                        shortLowestSum_,
                        shortHighestSum_,
                        ceiling_,
                        shortSpreadLimit_,
                        cand_.seenMaximum(),
                        &chain,
                        traceFrom - first,
                        symbols + first};
    const ShortRunSummary r = shortRun_(io, *shortTable_);
    const std::int32_t done = r.done;
    if (done == 0) {
        return 0;
    }
    // The union of what each step notes (see shiftStepOn): step 0 reads the
    // metrics as they came, each later one the renormalised metrics of the
    // step before (smallest 0).
    min_.putRepeated(t_.maxVal, static_cast<std::uint32_t>(done));
    min_.noteRange(r.minimumMin, r.minimumMin);
    temp_.noteRange(r.minimumMin, ceiling_);
    const std::int64_t readMax = std::max(metricMax_, r.readMax);
    cur_.noteRange(std::min<std::int64_t>(metricMin_, 0), std::max<std::int64_t>(readMax, 0));
    // From the second step on, the smallest metric read is 0. With metricMin_ at 3, one step gives
    // a smallest read of 3, two steps give 0.
    const std::int64_t readMin = done > 1 ? std::min<std::int64_t>(metricMin_, 0) : metricMin_;
    cand_.noteRange(std::min(readMin, r.minimumMin), std::max(readMax, r.candidateMax));
    // The last step's metrics are read by no step of this batch, so their spread has to be added
    // separately.
    const std::int64_t spread = std::max(r.readMax, r.lastSpread);
    renorm_.noteRange(std::min<std::int64_t>(r.minimumMin, 0), std::max(r.newMax, spread));
    sm_.noteRange(0, spread);
    metricMin_ = 0;
    metricMax_ = r.lastSpread;
    lastMinimum_ = r.lastMinimum;
    dirty_ = true;
    // The batch leaves survivors as decision bits; tbState is filled in from them by
    // writeDeferredColumns.
    anyDeferred_ = true;
    // Batched steps count in both totals, so registerSteps_ is a part of shortSteps_.
    shortSteps_ += done;
    registerSteps_ += done;
    return done;
}

// Expands the decision bits of each flagged column into tbState, clearing the flag so that a
// repeated call does not expand it again.
void RawStateMetrics::writeDeferredColumns() {
    const std::int32_t states = t_.numStates;
    const std::uint32_t half = static_cast<std::uint32_t>(states / 2);
    for (std::size_t column = 0; column < deferred_.size(); ++column) {
        if (deferred_[column] == 0) {
            continue;
        }
        deferred_[column] = 0;
        const std::uint32_t* bits = decisions_.data() + column * static_cast<std::size_t>(states / 32);
        std::uint32_t* rowState = t_.tbState + column * static_cast<std::size_t>(states);
        for (std::int32_t w = 0; w < states / 32; ++w) {
            const std::uint32_t word = bits[w];
            const std::uint32_t first = 32u * static_cast<std::uint32_t>(w);
            std::uint32_t* out = rowState + first;
            for (std::uint32_t b = 0; b < 32; ++b) {
                // In a shift register, state n is reached from 2 * (n mod half) or the state after
                // it, and the bit picks which. With 64 states, n = 35 gives 35 & 31 = 3, so the
                // survivor is 6 or 7. The mask needs half to be a power of two.
                out[b] = 2u * ((first + b) & (half - 1)) + ((word >> b) & 1u);
            }
        }
        // As the step writes them: once a frame.
        if (inputRowWritten_[column] == 0) {
            // The input bit is the top bit of the new state, so it does not depend on the
            // decisions: with 64 states, 0 to 31 get input 0 and 32 to 63 get input 1.
            std::uint32_t* rowInput = t_.tbInput + column * static_cast<std::size_t>(states);
            std::fill(rowInput, rowInput + half, 0u);
            std::fill(rowInput + half, rowInput + states, 1u);
            inputRowWritten_[column] = 1;
        }
    }
    anyDeferred_ = false;
}

std::int32_t RawStateMetrics::carefulStep(std::int32_t slot) {
    for (std::size_t c = 0; c < branch_.size(); ++c) {
        branch_[c] = bm_.load(bData_ + c * static_cast<std::size_t>(bm_.bytes()));
    }
    return carefulOn(slot);
}

// Does a step value by value for any next-state table, reading the branch metrics from branch_,
// which must be filled beforehand. Each put follows the fixed-point assignments one by one, so
// overflows are applied and counted where they occur.
std::int32_t RawStateMetrics::carefulOn(std::int32_t slot) {
    // The metrics of the kernel's lanes go to the work vectors first, and
    // the kernel reloads them after.
    endFrame();
    // This step writes the state metrics directly to their vector, which leaves the lane copy
    // stale.
    mirrored_ = false;
    if (slot >= 0 && static_cast<std::size_t>(slot) < inputRowWritten_.size()) {
        // Input entries are written just for states that improve, so the row can no longer be
        // relied on to hold the full pattern.
        inputRowWritten_[static_cast<std::size_t>(slot)] = 0;
    }
    const std::int32_t states = t_.numStates;
    for (std::int32_t s = 0; s < states; ++s) {
        metric_[static_cast<std::size_t>(s)] = sm_.load(smData_ + static_cast<std::size_t>(s) * sm_.bytes());
    }
    std::int64_t* temp = tempMetric_.data();
    const std::int64_t* branch = branch_.data();
    const std::int64_t row = static_cast<std::int64_t>(slot) * states;

    std::int64_t minimum = min_.put(t_.maxVal);
    for (std::int32_t s = 0; s < states; ++s) {
        // One put per state, so a ceiling that overflows this format is counted once for each
        // state.
        temp[s] = temp_.put(minimum);
    }
    for (std::int32_t s = 0; s < states; ++s) {
        const std::int64_t cur = cur_.put(metric_[static_cast<std::size_t>(s)]);
        for (std::int32_t u = 0; u < t_.numInputs; ++u) {
            const std::int64_t index = static_cast<std::int64_t>(u) * states + s;
            const std::uint32_t next = t_.nextStateTable[index];
            // The result is dropped on purpose: the current metric is first assigned to the
            // candidate, and that assignment has its own overflow count and range.
            cand_.put(cur);
            const std::int64_t candidate = cand_.put(cur + branch[t_.outputTable[index]]);
            // The strict comparison lets the first candidate win a tie: if states 6 and 7 both
            // offer 9, state 6 survives. A state with no candidate below its starting value keeps
            // its old traceback entries.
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
        // The scan does not stop at the first match, so the last state at zero wins: metrics 0, 3,
        // 0, 5 give best = 2. With no match, best stays 0.
        if (renormed == zero) {
            best = s;
        }
    }
    return best;
}

// Call it once per object, as foldInto adds without resetting. Branch metrics are not folded,
// since they are just read.
void RawStateMetrics::foldStatistics() {
    // The order must match values_ in the constructor, because index i pairs each target with the
    // Fixpt value that receives its statistics.
    const RawTarget* targets[6] = {&sm_, &temp_, &min_, &cur_, &cand_, &renorm_};
    for (int i = 0; i < 6; ++i) {
        targets[i]->foldInto(*values_[i]);
    }
}

}  // namespace vitdecfixpt
