// The add-compare-select step of the fixed-point decoder on raw stored
// integers. It performs exactly the writes the fixed-point values would
// (same order, same values, each quantised to its target's integer format
// with the target's overflow mode) and keeps each target's statistics, which
// it adds into the values' records before they are merged. Used when every
// metric value is a real integer format (fraction length 0) of at most 62
// bits, so that a sum of two fits 64 bits; otherwise the decoder works on the
// fixed-point values themselves.
//
// A single-input shift-register trellis with metrics of at most 32 bits
// takes the kernel of ShiftAcs.h instead, step by step, whenever no sum of
// the step can leave the format; its writes are then noted by their extremes
// (all a value's statistics keep), and the metrics stay in 32-bit lanes until
// the frame ends or a careful step needs the work vectors. Steps whose sums
// all fit 16 signed bits take the kernel of ShortShiftAcs.h, with the
// metrics in 16-bit lanes. Batches of steps (runSteps) keep the 16-bit
// metrics in registers from step to step and the survivors as decision bits
// until another step or the frame's end needs the ring.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "fixpt/ShiftAcs.h"
#include "fixpt/ShortShiftAcs.h"
#include "fixpt/TracebackChain.h"

#include "numformat/Storage.h"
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
    // put(x) made `times` times in a row: the same value, each overflow counted.
    std::int64_t putRepeated(std::int64_t x, std::uint32_t times) {
        if (x < lo_ || x > hi_) [[unlikely]] {
            x = overflow(x);
            (saturate_ ? saturations_ : wraps_) += times - 1;
        }
        noteRange(x, x);
        return x;
    }
    // The stored value of x in the format, nothing noted.
    std::int64_t quantized(std::int64_t x) const;
    // Notes writes spanning lo..hi that needed no quantisation.
    void noteRange(std::int64_t lo, std::int64_t hi) {
        if (lo < seenMin_) seenMin_ = lo;
        if (hi > seenMax_) seenMax_ = hi;
    }
    // The largest value noted so far.
    std::int64_t seenMaximum() const { return seenMax_; }
    std::int64_t lowest() const { return lo_; }
    std::int64_t highest() const { return hi_; }
    int wordLength() const { return wordLength_; }
    bool isSigned() const { return isSigned_; }
    // Adds the statistics into the value's record (min/max only when the
    // block logs them).
    void foldInto(VELDSPFixpt::Fixpt& value) const;

    std::int64_t load(const void* p) const { return numformat::loadStored64(p, bytes_, wordLength_, isSigned_); }
    void store(void* p, std::int64_t x) const { numformat::storeStored(p, x, bytes_); }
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
    std::int32_t ringColumns;   // D + 1
    int kernelLanes = 0;        // see chooseShiftAcs and chooseShortAcs
};

class RawStateMetrics {
public:
    // The metric values: bMetric, stateMetric, tempMetric, minMetric,
    // curMetric, candidate, renormMetric.
    RawStateMetrics(VELDSPFixpt::Fixpt* bMetric, VELDSPFixpt::Fixpt* stateMetric, VELDSPFixpt::Fixpt* tempMetric,
                    VELDSPFixpt::Fixpt* minMetric, VELDSPFixpt::Fixpt* curMetric, VELDSPFixpt::Fixpt* candidate,
                    VELDSPFixpt::Fixpt* renormMetric, const RawAcsTables& tables);

    // One step writing traceback slot `slot`; the best state.
    std::int32_t step(std::int32_t slot) {
        if (anyDeferred_) {
            writeDeferredColumns();
        }
        std::int32_t best = 0;
        if (shiftAcs_ != nullptr && shiftStep(slot, best)) {
            return best;
        }
        return carefulStep(slot);
    }
    // The same when the caller has the step's branch metrics (as they are
    // in the work vector) and their extremes at hand.
    // T: std::int16_t, std::int32_t or std::int64_t.
    template <class T>
    std::int32_t step(std::int32_t slot, const T* branch, std::int64_t branchMin, std::int64_t branchMax) {
        if (anyDeferred_) {
            writeDeferredColumns();
        }
        std::int32_t best = 0;
        if (shiftAcs_ != nullptr && shiftStepOn(slot, best, branch, branchMin, branchMax)) {
            return best;
        }
        for (std::size_t c = 0; c < branch_.size(); ++c) {
            branch_[c] = branch[c];
        }
        return carefulOn(slot);
    }
    // `count` steps in a row, the first writing ring column `slot`, on branch
    // metrics staged beforehand (step i's at branch + i * stride, with their
    // extremes; stride at least 4 with up to four codewords, else at least
    // 8); steps from traceFrom on trace back through chain into symbols[i]. Writes and notes exactly what step() would, step by
    // step; runs of steps on 16-bit lanes keep the metrics in registers.
    void runSteps(std::int32_t count, std::int32_t slot, const std::int64_t* branch, std::int32_t stride,
                  const std::int64_t* branchMin, const std::int64_t* branchMax, TracebackChain& chain,
                  std::int32_t traceFrom, std::uint32_t* symbols);
    // Around the steps of a frame: the shift-register kernel keeps the
    // metrics in 32-bit lanes from step to step and writes them into the
    // work vectors when the frame ends (or a step leaves the kernel).
    void beginFrame() {
        mirrored_ = false;
        std::fill(inputRowWritten_.begin(), inputRowWritten_.end(), std::uint8_t{0});
    }
    void endFrame() {
        if (anyDeferred_) {
            writeDeferredColumns();
        }
        if (dirty_) {
            flushMirror();
        }
    }
    // Adds the statistics of the raw writes into the values' records.
    void foldStatistics();
    // Whether steps go through the 32-bit shift-register kernel when no sum
    // can overflow (the others write one value at a time).
    bool hasFastKernel() const { return shiftAcs_ != nullptr; }
    // Steps taken so far by the 16-bit and by the 32-bit kernel.
    std::int64_t shortKernelSteps() const { return shortSteps_; }
    std::int64_t wideKernelSteps() const { return wideSteps_; }
    // Of the 16-bit steps, those run in registers (see runSteps).
    std::int64_t registerRunSteps() const { return registerSteps_; }

private:
    // Every write one at a time, quantised and noted as the values would be.
    std::int32_t carefulStep(std::int32_t slot);
    // The same on the branch metrics in branch_.
    std::int32_t carefulOn(std::int32_t slot);
    // Registers run from step `first` on while the mirror is in 16-bit
    // lanes; the steps run.
    std::int32_t runShort(std::int32_t first, std::int32_t count, std::int32_t slot, const std::int64_t* branch,
                          std::int32_t stride, const std::int64_t* branchMin, const std::int64_t* branchMax,
                          TracebackChain& chain, std::int32_t traceFrom, std::uint32_t* symbols);
    // The shift-register kernel on the branch metrics in the work vector;
    // false (nothing written or noted) when a branch metric, candidate or
    // renormalised metric could leave 32 bits or the metric format.
    bool shiftStep(std::int32_t slot, std::int32_t& best);
    // The same on the given branch metrics.
    template <class T>
    bool shiftStepOn(std::int32_t slot, std::int32_t& best, const T* branch, std::int64_t branchMin,
                     std::int64_t branchMax);
    // Writes the ring columns held only in decision bits (see ShortRunIo).
    void writeDeferredColumns();
    void loadMirror();
    void flushMirror();
    // Moves the mirror between 32-bit and 16-bit lanes.
    void toShortLanes();
    void toWideLanes();

    VELDSPFixpt::Fixpt* values_[6];  // stateMetric, tempMetric, minMetric, curMetric, candidate, renormMetric
    unsigned char* bData_;
    unsigned char* smData_;
    unsigned char* tempData_;
    RawTarget bm_, sm_, temp_, min_, cur_, cand_, renorm_;
    RawAcsTables t_;
    std::vector<std::int64_t> branch_, metric_, tempMetric_;
    std::unique_ptr<ShiftBranchTable> shiftTable_;
    ShiftAcsFcn shiftAcs_ = nullptr;  // null: every step is careful
    std::int64_t ceiling_ = 0;  // maxVal in the metric format
    std::vector<std::int32_t> branch32_, metric32_, temp32_;
    std::unique_ptr<ShortBranchTable> shortTable_;
    ShortAcsFcn shortAcs_ = nullptr;  // null: no step takes 16-bit lanes
    ShortRunFcn shortRun_ = nullptr;  // null: runSteps goes step by step
    std::int64_t shortLowestSum_ = 0, shortHighestSum_ = 0, shortSpreadLimit_ = 0;  // see ShortRunIo
    std::vector<std::int16_t> branch16_, metric16_, temp16_;
    bool mirrored_ = false;  // metric32_ (or metric16_) holds the state metrics
    bool short_ = false;     // the mirror is metric16_
    std::int64_t lastMinimum_ = 0;  // of the kernel's last step: temp = metric + lastMinimum_
    std::int64_t shortSteps_ = 0, wideSteps_ = 0, registerSteps_ = 0;
    bool dirty_ = false;     // metric32_ and temp32_ not yet in the work vectors
    std::int64_t metricMin_ = 0, metricMax_ = 0;  // of metric32_
    // Ring columns whose inputs this frame's kernel wrote with every state
    // found (0 for the first half of the states, 1 for the second): the
    // next such step there need not write them again.
    std::vector<std::uint8_t> inputRowWritten_;
    // Survivors of the register runs, S / 32 words a ring column, and the
    // columns they alone hold so far.
    std::vector<std::uint32_t> decisions_;
    std::vector<std::uint8_t> deferred_;
    bool anyDeferred_ = false;
};

}  // namespace vitdecfixpt
