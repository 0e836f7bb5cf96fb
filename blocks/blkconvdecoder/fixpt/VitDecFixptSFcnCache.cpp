// The fixed-point decoder's life cycle and frame: input check, depuncturing,
// erasure expansion, the trellis steps with their traceback, and the
// end-of-frame flush of truncated and terminated frames.
#include "fixpt/VitDecFixptSFcnCache.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "foundation/minmax_log_merge.h"
#include "numformat/Storage.h"
#include "params/decoder_params.h"
#include "vitdec/InputValueChecks.h"

using VELDSPFixpt::Fixpt;

namespace {

// Every state metric value has one small integer format and one overflow
// mode, so the raw step converts nothing between them.
template <class Members>
bool rawStepPossible(const Members& m) {
    // The raw step works on plain integers, so it is possible only if all six metric values share
    // stateMetric's format and overflow mode. The branch metric only has to be raw capable, since
    // its format may differ.
    const Fixpt* metrics[] = {m.stateMetric, m.tempMetric, m.minMetric, m.curMetric, m.candidate, m.renormMetric};
    if (!vitdecfixpt::isRawCapable(m.bMetric)) {
        return false;
    }
    for (const Fixpt* v : metrics) {
        if (!vitdecfixpt::isRawCapable(v) || !(v->format() == m.stateMetric->format()) ||
            v->getAttributes().getOverflowMode() != m.stateMetric->getAttributes().getOverflowMode()) {
            return false;
        }
    }
    return true;
}

using Every = vitdecfixpt::CountEvery;
using Kept = vitdecfixpt::CountKept;
using Erased = vitdecfixpt::CountErased;

}  // namespace

// Picks the branch metric function and builds whichever raw helpers the formats allow. Each helper
// is decided on its own condition, and a null one sends that part of the frame through the Fixpt
// values, so callers must test each pointer separately.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::VitDecFixptSFcnCache(const Members& m) : m_(m) {
    // The erasure port is tested first because it also covers punctured frames: expandErasures
    // marks the punctured positions as erased, so one test per position is enough. Without the
    // port, expEraPuncVect must already hold nonzero at kept positions, as decodeFrameFixpt does
    // not fill it in that case.
    if (m_.hasErasurePort) {
        branchMetric_ = &branchMetricsFixptErased;
    } else if (m_.isPunctured) {
        branchMetric_ = &branchMetricsFixptPunctured;
    } else {
        branchMetric_ = &branchMetricsFixpt;
    }
    if (m_.rawArithmetic && rawStepPossible(m_)) {
        const vitdecfixpt::RawAcsTables tables{m_.outputTable,  m_.nextStateTable,
                                               m_.tbState,      m_.tbInput,
                                               m_.numStates,    std::int32_t{1} << m_.numUncodedBits,
                                               std::int32_t{1} << m_.numCodedBits, m_.maxVal,
                                               m_.tracebackDepth + 1,           m_.kernelLanes};
        raw_ = std::make_unique<vitdecfixpt::RawStateMetrics>(m_.bMetric, m_.stateMetric, m_.tempMetric,
                                                              m_.minMetric, m_.curMetric, m_.candidate,
                                                              m_.renormMetric, tables);
    }
    // Leaving here also leaves chain_ unset, so decodeFrameFixpt then walks the survivor ring
    // itself for each symbol.
    if (!m_.rawArithmetic) {
        return;
    }
    // Offsets into the source count depunctured positions, so a punctured decoder has to read
    // preDecodVect and not the port.
    const Fixpt* source = m_.isPunctured ? m_.preDecodVect : m_.inputSignal;
    if (vitdecfixpt::RawBranchMetrics::possible(source, m_.stepInput, m_.difference, m_.maxInput, m_.bMetric,
                                                m_.numCodedBits)) {
        rawBranch_ = std::make_unique<vitdecfixpt::RawBranchMetrics>(*source, m_.stepInput, m_.difference,
                                                                     *m_.maxInput, m_.bMetric, m_.numCodedBits);
        if (m_.hasErasurePort) {
            rawBranchFcn_ = chooseRawBranchMetrics<Erased>(m_.numCodedBits);
        } else if (m_.isPunctured) {
            rawBranchFcn_ = chooseRawBranchMetrics<Kept>(m_.numCodedBits);
        } else {
            rawBranchFcn_ = chooseRawBranchMetrics<Every>(m_.numCodedBits);
        }
        // The batch buffer holds 16-bit metrics, so batches are offered only when a branch metric
        // takes two bytes. Otherwise rawBranchFcn_ computes one step at a time.
        if (rawBranch_->branchBytes() == 2) {
            rawBatchFcn_ = m_.hasErasurePort ? chooseRawBranchBatch<Erased>(m_.numCodedBits)
                           : m_.isPunctured  ? chooseRawBranchBatch<Kept>(m_.numCodedBits)
                                             : chooseRawBranchBatch<Every>(m_.numCodedBits);
            const std::size_t codewords = std::size_t{1} << m_.numCodedBits;
            // The 16 spare entries allow a 16-entry read from the start of any step's row. With 4
            // codewords the last row begins 4 entries before the end of the rows, so such a read
            // runs 12 entries into the spare part.
            batchBranch_.resize(kBatchSteps * codewords + 16);
            batchMin_.resize(kBatchSteps);
            batchMax_.resize(kBatchSteps);
        }
    }
    if (vitdecfixpt::RawSymbols::possible(m_.decodedBits, m_.outputSignal, m_.numUncodedBits)) {
        rawSymbols_ = std::make_unique<vitdecfixpt::RawSymbols>(m_.decodedBits, m_.outputSignal, m_.numUncodedBits);
    }
    if (m_.tracebackDepth >= 0 && m_.numStates > 0) {
        chain_ = std::make_unique<vitdecfixpt::TracebackChain>(m_.tbState, m_.tbInput, m_.numStates,
                                                               m_.tracebackDepth);
    }
    const std::int32_t codewords = std::int32_t{1} << m_.numCodedBits;
    // Staging needs all three helpers, and decodeFrameFixpt takes a positive stagedStride_ as the
    // sign that the staged buffers exist. The stride gives runSteps at least 4 readable metrics
    // per step, or 8 above four codewords: 2 codewords get stride 4, 8 get 8 and 16 get 16.
    // Padding entries stay at the 0 assigned here.
    if (raw_ && rawBranch_ && chain_ && codewords <= kMaxStagedCodewords) {
        stagedStride_ = codewords <= 4 ? 4 : std::max<std::int32_t>(codewords, 8);
        stagedBranch_.assign(static_cast<std::size_t>(kStagedSteps) * static_cast<std::size_t>(stagedStride_), 0);
        stagedMin_.assign(kStagedSteps, 0);
        stagedMax_.assign(kStagedSteps, 0);
        stagedSymbols_.assign(kStagedSteps, 0);
    }
}

// The order matters: the raw helpers fold their statistics first, then the logs of the values are
// merged, and only then are the values deleted. The cache owns these Fixpt objects; the tables and
// the survivor ring are not freed here.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::~VitDecFixptSFcnCache() {
    if (raw_) {
        raw_->foldStatistics();
    }
    if (rawBranch_) {
        rawBranch_->foldStatistics();
    }
    if (rawSymbols_) {
        rawSymbols_->foldStatistics();
    }
    MinMaxLogMap labels;
    mergeMinMaxOverflowLogs(const_cast<InputT*>(m_.inputSignal), labels, false);
    mergeMinMaxOverflowLogs(m_.bMetric, labels, true);
    mergeMinMaxOverflowLogs(m_.tempMetric, labels, true);
    mergeMinMaxOverflowLogs(m_.stateMetric, labels, true);
    mergeMinMaxOverflowLogs(m_.outputSignal, labels, true);
    // preDecodVect is touched only for punctured codes, both here and in the deletes below.
    if (m_.isPunctured) {
        mergeMinMaxOverflowLogs(m_.preDecodVect, labels, false);
    }
    for (Fixpt* value : {m_.maxInput, m_.difference, m_.minMetric, m_.curMetric, m_.candidate, m_.renormMetric,
                         m_.stepInput, m_.decodedBits}) {
        mergeMinMaxOverflowLogs(value, labels, false);
    }

    delete m_.inputSignal;
    delete m_.outputSignal;
    delete m_.bMetric;
    delete m_.tempMetric;
    delete m_.stateMetric;
    if (m_.isPunctured) {
        delete m_.preDecodVect;
    }
    delete m_.maxInput;
    delete m_.difference;
    delete m_.minMetric;
    delete m_.curMetric;
    delete m_.candidate;
    delete m_.renormMetric;
    delete m_.stepInput;
    delete m_.decodedBits;
}

template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::outputs() {
    decodeFrameFixpt();
}

// Puts the decoder at the start of a trellis that begins in state 0. The other states start at
// maxVal, the same ceiling a candidate has to be strictly below to survive in
// addCompareSelectFixpt.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::initializeConditions() {
    StateT& sm = *m_.stateMetric;
    if (m_.numStates > 0) {
        sm[0] = 0;
    }
    for (std::int32_t s = 1; s < m_.numStates; ++s) {
        sm[s] = m_.maxVal;
    }
    if (m_.maxValWork) {
        numformat::storeStored(m_.maxValWork, m_.maxVal, m_.maxValBytes);
    }
    *m_.tbPtr = 0;
    // The ring is about to be cleared, so the states remembered from it no longer describe its
    // contents.
    if (chain_) {
        chain_->invalidate();
    }
    // The product is formed in 64 bits because depth and state count together may exceed 32 bits.
    // Zeroed columns matter in continuous mode: the first tracebackDepth symbols after a reset
    // come from columns no step has written yet, and so decode as 0.
    const std::int64_t ring = (static_cast<std::int64_t>(m_.tracebackDepth) + 1) * m_.numStates;
    if (ring > 0) {
        std::memset(m_.tbInput, 0, static_cast<std::size_t>(ring) * sizeof(std::uint32_t));
        std::memset(m_.tbState, 0, static_cast<std::size_t>(ring) * sizeof(std::uint32_t));
    }
}

// Derives the number of trellis steps from the port width, dropping any remainder. For the pattern
// 1 1 0 1 1 0 and width 8 there are 4 ones, so depuncLength is (8 / 4) * 6 = 12, and with 2 coded
// bits the frame has 6 steps. The pattern entries are summed, so they must be 0 or 1.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::setFrameLength(int width) {
    if (m_.isPunctured) {
        std::int32_t ones = 0;
        for (std::int32_t i = 0; i < m_.puncLength; ++i) {
            ones += m_.puncPattern[i];
        }
        // The port rules guarantee at least one kept position; a zero count
        // decodes nothing rather than dividing by zero.
        m_.depuncLength = ones > 0 ? (width / ones) * m_.puncLength : 0;
        m_.numSteps = m_.depuncLength / m_.numCodedBits;
    } else {
        m_.numSteps = width / m_.numCodedBits;
    }
}

// Throws at the first value above maxInput, carrying its index in the port's order and the value
// itself. decodeFrameFixpt calls this before anything else, so a rejected frame leaves metrics,
// ring and tbPtr as they were.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::checkInputValuesFixpt(const InputT* values,
                                                                                     int count) {
    const std::uint64_t limit = (*m_.maxInput)[0].getUnsignedValue();
    for (int i = 0; i < count; ++i) {
        if ((*values)[i].getUnsignedValue() > limit) {
            throw VitRuntimeError{i, static_cast<double>((*values)[i].getUnsignedValue())};
        }
    }
}

// Spreads the received values over the kept positions: the pattern 1 1 0 1 sends src[0], src[1],
// src[2] to dst[0], dst[1], dst[3]. Punctured positions are not written and keep old contents,
// which is harmless only because the branch metrics skip them through the selection vector.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::depuncture() {
    InputT& dst = *m_.preDecodVect;
    const InputT& src = *m_.inputSignal;
    std::int32_t m = 0;
    for (std::int32_t j = 0; j < m_.depuncLength; ++j) {
        if (m_.puncPattern[j % m_.puncLength] != 0) {
            dst[j] = src[m];
            ++m;
        }
    }
}

// Walks the pattern just as depuncture does, so that erasure flag m ends up at the same position
// as received value m.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::expandErasures() {
    std::int32_t m = 0;
    for (std::int32_t j = 0; j < m_.depuncLength; ++j) {
        if (m_.puncPattern[j % m_.puncLength] != 0) {
            m_.expEraPuncVect[j] = m_.erasureSignal[m];
            ++m;
        } else {
            m_.expEraPuncVect[j] = static_cast<E>(1);  // a punctured position counts as erased
        }
    }
}

// Bits of the decided symbol, the most significant first, into output row row.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::writeSymbol(std::uint32_t symbol, std::int32_t row) {
    const std::int32_t k = m_.numUncodedBits;
    OutputT& bits = *m_.decodedBits;
    OutputT& out = *m_.outputSignal;
    for (std::int32_t j = 0; j < k; ++j) {
        // With k = 3 and symbol 6 (binary 110), j = 0 puts 0 into bits[2], while j = 1 and j = 2
        // put 1 into bits[1] and bits[0], so the row reads 1 1 0.
        bits[k - 1 - j] = static_cast<int>((symbol >> j) & 1u);
    }
    const std::int64_t base = static_cast<std::int64_t>(row) * k;
    for (std::int32_t j = 0; j < k; ++j) {
        out[static_cast<int>(base + j)] = bits[j];
    }
}

// Fills the staged buffers for count steps starting at step first. The selection pointer moves by
// the same offset as the input so that flags and values stay aligned, and a null one is passed on
// as null.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::stageBatch(std::int32_t first, std::int32_t count,
                                                                           const E* selectionBase) {
    // A staged batch passes through the batch buffers in one call, so it must not be larger than
    // they are.
    static_assert(kStagedSteps <= kBatchSteps);
    const std::int64_t offset = static_cast<std::int64_t>(first) * m_.numCodedBits;
    rawBatchFcn_(this, offset, count, selectionBase != nullptr ? selectionBase + offset : nullptr);
    // Widened into the staged layout (the stride may exceed the codewords).
    const std::size_t codewords = std::size_t{1} << m_.numCodedBits;
    // Rows lie codewords apart in the batch buffer but stagedStride_ apart in the staged one. With
    // 2 codewords, step 3 is read from entry 6 and written at entry 12.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int16_t* from = batchBranch_.data() + static_cast<std::size_t>(i) * codewords;
        std::int64_t* to = stagedBranch_.data() + static_cast<std::ptrdiff_t>(i) * stagedStride_;
        for (std::size_t c = 0; c < codewords; ++c) {
            to[c] = from[c];
        }
        stagedMin_[static_cast<std::size_t>(i)] = batchMin_[static_cast<std::size_t>(i)];
        stagedMax_[static_cast<std::size_t>(i)] = batchMax_[static_cast<std::size_t>(i)];
    }
}

// Decodes one frame. Nothing here resets the state metrics, the ring or tbPtr, so they carry over
// from call to call until initializeConditions runs; only the remembered traceback chain is
// dropped per frame.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::decodeFrameFixpt() {
    const std::int32_t n = m_.numCodedBits;
    const std::int32_t depth = m_.tracebackDepth;
    const std::int32_t states = m_.numStates;
    const std::int32_t steps = m_.numSteps;

    if (m_.inputCheckEnabled) {
        // The number of values to check is counted at the port, where punctured positions are
        // absent: 6 steps of 2 bits with a pattern of length 6 and 4 ones give 12 / 6 * 4 = 8
        // values.
        std::int64_t count = static_cast<std::int64_t>(n) * steps;
        if (m_.isPunctured) {
            std::int64_t ones = 0;
            for (std::int32_t i = 0; i < m_.puncLength; ++i) {
                ones += m_.puncPattern[i] != 0 ? 1 : 0;
            }
            count = (count / m_.puncLength) * ones;
        }
        checkInputValuesFixpt(m_.inputSignal, static_cast<int>(count));
    }
    if (m_.isPunctured) {
        depuncture();
        if (m_.hasErasurePort) {
            expandErasures();
        }
    }

    const InputT& src = m_.isPunctured ? *m_.preDecodVect : *m_.inputSignal;
    InputT& stepInput = *m_.stepInput;
    // The meaning of a nonzero flag depends on the decoder: with an erasure port it means skip
    // this position, with puncturing alone it means count it. The function chosen in the
    // constructor has to match, so both choices must change together.
    const E* selectionBase = m_.isPunctured ? m_.expEraPuncVect : (m_.hasErasurePort ? m_.erasureSignal : nullptr);
    const bool fixedFrame = m_.opMode != kContinuous;
    std::uint32_t keptState = 0;
    std::int32_t keptSlot = 0;
    // The raw input and symbols where the frame stays inside the buffers
    // (the values read 0 and drop writes outside them).
    const bool rawInput = rawBranch_ && static_cast<std::int64_t>(steps) * n <= rawBranch_->sourceCount();
    const bool rawSymbols = rawSymbols_ && steps <= rawSymbols_->rows();
    if (chain_) {
        chain_->invalidate();  // traceback starts anew with each frame
    }
    if (raw_) {
        raw_->beginFrame();
    }
    // Branch metrics and decided symbols a batch of steps at a time.
    const bool batched = rawInput && raw_ && rawBatchFcn_ != nullptr;
    const std::size_t codewords = std::size_t{1} << n;
    // Starting at a full count makes the first step in the loop below load a batch. That is also
    // needed after the staged path, which has overwritten the same batch buffers.
    std::int32_t inBatch = kBatchSteps;
    std::uint32_t symbols[kBatchSteps];
    std::int32_t pendingSymbols = 0, firstPendingRow = 0;

    std::int32_t t = 0;
    if (rawInput && stagedStride_ > 0) {
        // Batches of steps: their branch metrics first, then their
        // add-compare-select steps and traceback, then their symbols. The
        // last step of a truncated or terminated frame goes below.
        const std::int32_t batchEnd = fixedFrame ? steps - 1 : steps;
        const std::int32_t codewords = std::int32_t{1} << n;
        while (t < batchEnd) {
            const std::int32_t count = std::min(kStagedSteps, batchEnd - t);
            if (batched) {
                stageBatch(t, count, selectionBase);
            } else {
                for (std::int32_t i = 0; i < count; ++i) {
                    const std::int64_t offset = static_cast<std::int64_t>(t + i) * n;
                    rawBranchFcn_(this, offset, selectionBase != nullptr ? selectionBase + offset : nullptr);
                    const std::int64_t* values = rawBranch_->values();
                    std::int64_t* staged = stagedBranch_.data() + static_cast<std::ptrdiff_t>(i) * stagedStride_;
                    for (std::int32_t c = 0; c < codewords; ++c) {
                        staged[c] = values[c];
                    }
                    stagedMin_[static_cast<std::size_t>(i)] = rawBranch_->smallest();
                    stagedMax_[static_cast<std::size_t>(i)] = rawBranch_->largest();
                }
            }
            // A fixed frame has no symbol to give before step depth. With depth 34 and t = 32,
            // traceFrom is 2 and firstRow is -2, so the first symbol, from step 34, lands in row
            // 0. firstRow is therefore usable only after traceFrom has been added, and a batch
            // with traceFrom >= count writes nothing.
            const std::int32_t traceFrom = fixedFrame ? std::max(0, depth - t) : 0;
            // tbPtr is passed as the ring column of the batch's first step, so it may be advanced
            // only after this call. The advance below wraps by modulo because count can be larger
            // than the ring.
            raw_->runSteps(count, *m_.tbPtr, stagedBranch_.data(), stagedStride_, stagedMin_.data(),
                           stagedMax_.data(), *chain_, traceFrom, stagedSymbols_.data());
            const std::int32_t firstRow = fixedFrame ? t - depth : t;
            if (rawSymbols && traceFrom < count) {
                rawSymbols_->writeRows(stagedSymbols_.data() + traceFrom, count - traceFrom, firstRow + traceFrom);
            } else if (!rawSymbols) {
                for (std::int32_t i = traceFrom; i < count; ++i) {
                    writeSymbol(stagedSymbols_[static_cast<std::size_t>(i)], firstRow + i);
                }
            }
            *m_.tbPtr = static_cast<std::int32_t>((*m_.tbPtr + count) % (depth + 1));
            t += count;
        }
    }
    // Runs what the staged path left: just the last step of a fixed frame, nothing in continuous
    // mode, or the whole frame when staging is unavailable.
    for (; t < steps; ++t) {
        const std::int64_t offset = static_cast<std::int64_t>(t) * n;
        const E* selection = selectionBase != nullptr ? selectionBase + offset : nullptr;
        std::int32_t best = 0;
        if (batched) {
            if (inBatch == kBatchSteps) {
                // The batch is cut to the steps left so that it does not read input past the
                // frame.
                rawBatchFcn_(this, offset, std::min(kBatchSteps, steps - t), selection);
                inBatch = 0;
            }
            best = raw_->step(*m_.tbPtr, batchBranch_.data() + inBatch * codewords, batchMin_[inBatch],
                              batchMax_[inBatch]);
            ++inBatch;
        } else {
            if (rawInput) {
                rawBranchFcn_(this, offset, selection);
            } else {
                // The Fixpt branch metric functions read only stepInput, so the step's n values
                // are copied there first.
                for (std::int32_t i = 0; i < n; ++i) {
                    stepInput[i] = src[static_cast<int>(offset + i)];
                }
                branchMetric_(this, selection);
            }
            // raw_ and rawBranch_ exist independently of each other. Only when both are usable are
            // the raw metrics and their extremes handed straight to the raw step; otherwise
            // addCompareSelectFixpt chooses the step.
            best = rawInput && raw_ ? raw_->step(*m_.tbPtr, rawBranch_->values(), rawBranch_->smallest(),
                                                 rawBranch_->largest())
                                    : addCompareSelectFixpt();
        }
        const bool last = t == steps - 1;
        // A terminated frame ends in state 0 by construction of its tail, so the traceback starts
        // there even if another state has the best metric.
        if (m_.opMode == kTerminated && last) {
            best = 0;
        }
        const std::int32_t slot = *m_.tbPtr;
        // The flush at the end of the frame starts from this state and column, which must be saved
        // before tbPtr moves on.
        if (fixedFrame && last) {
            keptState = static_cast<std::uint32_t>(best);
            keptSlot = slot;
        }
        if (!fixedFrame || t >= depth) {
            std::uint32_t u = 0;
            if (chain_) {
                u = chain_->symbol(static_cast<std::uint32_t>(best), slot);
            } else {
                std::uint32_t s = static_cast<std::uint32_t>(best);
                std::int32_t p = slot;
                // Reads depth + 1 entries, and u keeps the input of the last one, in the oldest
                // column. For depth 3 and slot 1 the columns visited are 1, 0, 3, 2.
                for (std::int32_t r = 0; r <= depth; ++r) {
                    const std::int64_t index = static_cast<std::int64_t>(p) * states + s;
                    u = m_.tbInput[index];
                    s = m_.tbState[index];
                    p = p == 0 ? depth : p - 1;
                }
            }
            const std::int32_t row = fixedFrame ? t - depth : t;
            if (rawSymbols) {
                // Rows are produced one after the other, so the first row of the pending group is
                // enough to place all of them. It is taken afresh whenever the buffer is empty.
                firstPendingRow = pendingSymbols == 0 ? row : firstPendingRow;
                symbols[pendingSymbols++] = u;
                if (pendingSymbols == kBatchSteps) {
                    rawSymbols_->writeRows(symbols, pendingSymbols, firstPendingRow);
                    pendingSymbols = 0;
                }
            } else {
                writeSymbol(u, row);
            }
        }
        *m_.tbPtr = *m_.tbPtr < depth ? *m_.tbPtr + 1 : 0;
    }
    // Writes the final group, which did not fill the buffer.
    if (pendingSymbols > 0) {
        rawSymbols_->writeRows(symbols, pendingSymbols, firstPendingRow);
    }
    // The flush below reads tbInput and tbState directly, so all survivor columns must be in the
    // ring by this point. Keep this call ahead of it.
    if (raw_) {
        raw_->endFrame();
    }

    // The loop above stopped depth rows short, and one walk back from the last step supplies the
    // rest. With 10 steps and depth 3 it wrote rows 0 to 6, and this writes 9, 8, 7. In a frame
    // shorter than depth every row comes from here, and row >= 0 ends the walk.
    if (fixedFrame) {
        std::uint32_t s = keptState;
        std::int32_t p = keptSlot;
        for (std::int32_t row = steps - 1; row >= steps - depth && row >= 0; --row) {
            const std::int64_t index = static_cast<std::int64_t>(p) * states + s;
            if (rawSymbols) {
                rawSymbols_->write(m_.tbInput[index], row);
            } else {
                writeSymbol(m_.tbInput[index], row);
            }
            s = m_.tbState[index];
            p = p == 0 ? depth : p - 1;
        }
    }
}

// Sums, for each codeword, the distance between the received values and its bits: an expected 0
// costs in[i], an expected 1 costs top - in[i]. With n = 2, top 7 and inputs 1 and 6, codewords 0
// to 3 cost 7, 2, 12 and 7, so 01 fits best.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
template <class Counts>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::fillBranchMetrics(VitDecFixptSFcnCache* self,
                                                                                 const E* selection, Counts counts) {
    const Members& m = self->m_;
    const std::int32_t n = m.numCodedBits;
    BranchT& bm = *m.bMetric;
    InputT& diff = *m.difference;
    const InputT& top = *m.maxInput;
    const InputT& in = *m.stepInput;
    const std::int32_t codewords = std::int32_t{1} << n;
    for (std::int32_t c = 0; c < codewords; ++c) {
        bm[c] = 0;
        for (std::int32_t j = 0; j < n; ++j) {
            // Bit j of the codeword belongs to input n - 1 - j, which makes the first received
            // value the most significant bit.
            const std::int32_t i = n - 1 - j;
            // A skipped position adds nothing to any codeword. If the whole step is skipped, all
            // branch metrics are 0 and the old state metrics alone decide.
            if (!counts(selection, i)) {
                continue;
            }
            if (((c >> j) & 1) != 0) {
                // The difference does not go below zero as long as the input is at most maxInput,
                // which checkInputValuesFixpt enforces when the check is enabled.
                diff[0] = top[0];
                diff[0] -= in[i];
                bm[c] += diff[0];
            } else {
                bm[c] += in[i];
            }
        }
    }
}

// A static wrapper, so that the choice of N and Counts fits in a plain function pointer. offset
// counts input values, not steps.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
template <int N, class Counts>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::rawBranchMetrics(VitDecFixptSFcnCache* self,
                                                                                std::int64_t offset,
                                                                                const E* selection) {
    self->rawBranch_->template step<N>(offset, selection, Counts{});
}

template <class InputT, class BranchT, class StateT, class OutputT, class E>
template <class Counts>
typename VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::RawBranchFcn
VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::chooseRawBranchMetrics(std::int32_t numCodedBits) {
    // Lengths 2 and 3 get their own instantiation with the count fixed at compile time; 0 serves
    // every other length. chooseRawBranchBatch has the same cases.
    switch (numCodedBits) {
        case 2: return &rawBranchMetrics<2, Counts>;
        case 3: return &rawBranchMetrics<3, Counts>;
        default: return &rawBranchMetrics<0, Counts>;
    }
}

// Writes from the start of the batch buffers on each call, so the previous batch must have been
// used up.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
template <int N, class Counts>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::rawBranchBatch(VitDecFixptSFcnCache* self,
                                                                              std::int64_t offset,
                                                                              std::int32_t count,
                                                                              const E* selection) {
    self->rawBranch_->template steps<N>(offset, count, selection, Counts{}, self->batchBranch_.data(),
                                        self->batchMin_.data(), self->batchMax_.data());
}

template <class InputT, class BranchT, class StateT, class OutputT, class E>
template <class Counts>
typename VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::RawBatchFcn
VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::chooseRawBranchBatch(std::int32_t numCodedBits) {
    switch (numCodedBits) {
        case 2: return &rawBranchBatch<2, Counts>;
        case 3: return &rawBranchBatch<3, Counts>;
        default: return &rawBranchBatch<0, Counts>;
    }
}

template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::branchMetricsFixpt(VitDecFixptSFcnCache* self,
                                                                                  const E* selection) {
    // The selection is ignored here because it is null when there is neither puncturing nor an
    // erasure port.
    fillBranchMetrics(self, selection, [](const E*, std::int32_t) { return true; });
}

template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::branchMetricsFixptPunctured(
    VitDecFixptSFcnCache* self, const E* selection) {
    // Kept when nonzero (a NaN counts as nonzero).
    fillBranchMetrics(self, selection, [](const E* sel, std::int32_t i) { return !(sel[i] == 0); });
}

template <class InputT, class BranchT, class StateT, class OutputT, class E>
void VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::branchMetricsFixptErased(VitDecFixptSFcnCache* self,
                                                                                        const E* selection) {
    // Counted only when zero (a NaN is erased).
    fillBranchMetrics(self, selection, [](const E* sel, std::int32_t i) { return sel[i] == 0; });
}

// One trellis step on the Fixpt values: finds the cheapest way into each next state, records it in
// the ring column tbPtr, then subtracts the minimum from all metrics. Returns the best state,
// where the traceback starts.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
std::int32_t VitDecFixptSFcnCache<InputT, BranchT, StateT, OutputT, E>::addCompareSelectFixpt() {
    if (raw_) {
        return raw_->step(*m_.tbPtr);
    }
    const std::int32_t states = m_.numStates;
    const std::int32_t inputs = std::int32_t{1} << m_.numUncodedBits;
    StateT& temp = *m_.tempMetric;
    StateT& sm = *m_.stateMetric;
    StateT& minMetric = *m_.minMetric;
    StateT& cur = *m_.curMetric;
    StateT& cand = *m_.candidate;
    StateT& renorm = *m_.renormMetric;
    BranchT& bm = *m_.bMetric;
    const std::int64_t row = static_cast<std::int64_t>(*m_.tbPtr) * states;

    // A next state that no candidate below maxVal reaches keeps maxVal, and its ring entry keeps
    // whatever it held before.
    minMetric[0] = m_.maxVal;
    for (std::int32_t s = 0; s < states; ++s) {
        temp[s] = minMetric[0];
    }
    for (std::int32_t s = 0; s < states; ++s) {
        cur[0] = sm[s];
        for (std::int32_t u = 0; u < inputs; ++u) {
            const std::int64_t index = static_cast<std::int64_t>(u) * states + s;
            const std::uint32_t next = m_.nextStateTable[index];
            cand[0] = cur[0];
            cand[0] += bm[static_cast<int>(m_.outputTable[index])];
            // The strict comparison lets the first candidate win a tie. States are visited in
            // rising order, so equal sums from states 0 and 1 leave state 0 as the survivor.
            if (cand[0] < temp[static_cast<int>(next)]) {
                temp[static_cast<int>(next)] = cand[0];
                // Nesting this test loses nothing: minMetric is never above any temp entry, so a
                // new minimum always passes the outer comparison as well.
                if (cand[0] < minMetric[0]) {
                    minMetric[0] = cand[0];
                }
                m_.tbState[row + next] = static_cast<std::uint32_t>(s);
                m_.tbInput[row + next] = static_cast<std::uint32_t>(u);
            }
        }
    }
    // cur is reused as a zero to compare with. Subtracting the minimum stops the metrics growing
    // from step to step, and a best state is one left at 0. The last such state wins: temp 7, 4,
    // 9, 4 becomes 3, 0, 5, 0 and best is 3.
    cur[0] = 0;
    std::int32_t best = 0;
    for (std::int32_t s = 0; s < states; ++s) {
        renorm[0] = temp[s];
        renorm[0] -= minMetric[0];
        sm[s] = renorm[0];
        if (renorm[0] == cur[0]) {
            best = s;
        }
    }
    return best;
}

// The member definitions live in this source file, so any further combination of types has to be
// instantiated here too. The last argument is the type of the erasure flags.
template class VitDecFixptSFcnCache<Fixpt, Fixpt, Fixpt, Fixpt, double>;
template class VitDecFixptSFcnCache<Fixpt, Fixpt, Fixpt, Fixpt, unsigned char>;
