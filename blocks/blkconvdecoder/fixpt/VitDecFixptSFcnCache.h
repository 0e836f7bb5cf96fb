// The decoder's run-time cache for fixed-point arithmetic: hard and soft
// decisions on fixed-point input (or on unsigned integer input when the
// production hardware prefers it) decoded with fixed-point branch and path
// metrics. Every value the decoder computes lives in a fixed-point value and
// is quantised and logged by the fixed-point library; at destruction the
// statistics are merged by label.
//
// The first four template arguments are always VELDSPFixpt::Fixpt; E is the
// element type of the erasure data: double for a double erasure input,
// unsigned char otherwise (boolean erasure input, or none).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/sfcn_cache.h"
#include "fixpt/RawBranchMetrics.h"
#include "fixpt/RawStateMetrics.h"
#include "fixpt/RawSymbols.h"
#include "fixpt/TracebackChain.h"
#include "velnumeric/Fixpt.h"

// Everything the cache holds, in the order the cache keeps it. The cache owns
// the fixed-point values (and deletes them); the memory under the views and
// the tables belongs to the host.
template <class InputT, class BranchT, class StateT, class OutputT, class E>
struct VitDecFixptMembers {
    const InputT* inputSignal = nullptr;   // read view over input port 0
    OutputT* outputSignal = nullptr;       // writable view over output port 0
    BranchT* bMetric = nullptr;            // work vector "bMetric", 2^n elements
    StateT* tempMetric = nullptr;          // work vector "tempMetric": new metrics before renormalisation
    StateT* stateMetric = nullptr;         // work vector "stateMetric": kept from step to step
    std::int32_t maxVal = 0;               // initial metric of states 1.., start of the minimum search
    std::uint32_t* tbState = nullptr;      // (D + 1) x S predecessor states
    std::uint32_t* tbInput = nullptr;      // (D + 1) x S input symbols of the survivors
    const std::uint32_t* outputTable = nullptr;     // "OutputVec": codeword of (state s, input u) at u*S + s
    const std::uint32_t* nextStateTable = nullptr;  // "StateVec": next state, same index
    std::int32_t* tbPtr = nullptr;         // traceback slot the current step writes
    std::int32_t numStates = 0;
    std::int32_t numUncodedBits = 0;       // k
    std::int32_t numCodedBits = 0;         // n
    std::int32_t tracebackDepth = 0;       // D
    std::int32_t opMode = 1;               // 1 continuous, 2 truncated, 3 terminated
    std::int32_t numSteps = 0;             // trellis steps in the current frame
    bool isPunctured = false;
    const std::uint8_t* puncPattern = nullptr;  // "PuncVec": 1 keeps a position
    std::int32_t puncLength = 0;
    InputT* preDecodVect = nullptr;        // the depunctured frame; inputSignal itself without puncturing
    std::int32_t depuncLength = 0;
    E* expEraPuncVect = nullptr;           // selection vector of the depunctured frame
    bool hasErasurePort = false;
    const E* erasureSignal = nullptr;      // data of input port 1
    bool inputCheckEnabled = false;
    InputT* maxInput = nullptr;            // 2^b - 1, the largest code value
    InputT* difference = nullptr;          // 2^b - 1 minus a code value
    StateT* minMetric = nullptr;           // smallest new path metric of the step
    StateT* curMetric = nullptr;           // metric of the state being extended, later 0
    StateT* candidate = nullptr;           // candidate path metric
    StateT* renormMetric = nullptr;        // renormalised metric
    InputT* stepInput = nullptr;           // the n code values of one trellis step
    OutputT* decodedBits = nullptr;        // the k decoded bits of one trellis step
    // Let the step run on raw stored integers wherever the values involved
    // have small integer formats: the add-compare-select step, the input and
    // branch metrics, the decided symbols, and a traceback that remembers its
    // chain (the results and statistics are the same; tests turn it off to
    // compare).
    bool rawArithmetic = true;
    // Lanes of the shift-register kernel: 0 the widest the processor runs,
    // 4 to keep to 128-bit vectors (tests compare the two).
    int kernelLanes = 0;
    // Work vector "maxVal" (stored integers of maxValBytes each): written with
    // the ceiling at initial conditions, so it holds what generated code holds.
    void* maxValWork = nullptr;
    int maxValBytes = 0;
};

template <class InputT, class BranchT, class StateT, class OutputT, class E>
class VitDecFixptSFcnCache : public foundation::COMMSFcnCache {
public:
    using Members = VitDecFixptMembers<InputT, BranchT, StateT, OutputT, E>;
    using BranchMetricFcn = void (*)(VitDecFixptSFcnCache* self, const E* selection);

    // Takes ownership of the fixed-point values in m and chooses the branch
    // metrics: erasures, else puncturing, else every position.
    explicit VitDecFixptSFcnCache(const Members& m);
    // Merges the statistics by label, then deletes the fixed-point values.
    ~VitDecFixptSFcnCache() override;

    // Decodes the current frame; VitRuntimeError passes through to the caller
    // with nothing written.
    void outputs() override;
    // Path metrics to (0, maxVal, maxVal, ...), traceback tables and slot to 0.
    void initializeConditions() override;
    // The current width of a variable-size input.
    void setFrameLength(int width) override;

    void decodeFrameFixpt();
    // One add-compare-select step over all states; the best state.
    std::int32_t addCompareSelectFixpt();
    // Throws VitRuntimeError at the first value above 2^b - 1.
    void checkInputValuesFixpt(const InputT* values, int count);

    // The branch metrics of one step into bMetric: every position; the
    // positions whose selection is nonzero (puncturing); the positions whose
    // selection is zero (erasures).
    static void branchMetricsFixpt(VitDecFixptSFcnCache* self, const E* selection);
    static void branchMetricsFixptPunctured(VitDecFixptSFcnCache* self, const E* selection);
    static void branchMetricsFixptErased(VitDecFixptSFcnCache* self, const E* selection);

    const Members& members() const { return m_; }
    bool usesRawArithmetic() const { return raw_ != nullptr; }
    bool usesRawBranchMetrics() const { return rawBranch_ != nullptr; }
    bool usesRawSymbols() const { return rawSymbols_ != nullptr; }
    bool usesShiftKernel() const { return raw_ != nullptr && raw_->hasFastKernel(); }
    // Steps the shift-register kernel took on 16-bit and on 32-bit lanes.
    std::int64_t shortKernelSteps() const { return raw_ != nullptr ? raw_->shortKernelSteps() : 0; }
    std::int64_t wideKernelSteps() const { return raw_ != nullptr ? raw_->wideKernelSteps() : 0; }
    // Of the 16-bit steps, those run with the metrics held in registers.
    std::int64_t registerRunSteps() const { return raw_ != nullptr ? raw_->registerRunSteps() : 0; }
    BranchMetricFcn branchMetricRoutine() const { return branchMetric_; }

private:
    template <class Counts>
    static void fillBranchMetrics(VitDecFixptSFcnCache* self, const E* selection, Counts counts);
    void writeSymbol(std::uint32_t symbol, std::int32_t row);
    // The step's input and branch metrics on raw integers.
    using RawBranchFcn = void (*)(VitDecFixptSFcnCache* self, std::int64_t offset, const E* selection);
    template <int N, class Counts>
    static void rawBranchMetrics(VitDecFixptSFcnCache* self, std::int64_t offset, const E* selection);
    // Rate 1/2 and 1/3 with the code bits known at compile time.
    template <class Counts>
    static RawBranchFcn chooseRawBranchMetrics(std::int32_t numCodedBits);
    // The branch metrics of `count` steps from `offset` on into batchBranch_
    // (16-bit), their extremes into batchMin_ and batchMax_.
    using RawBatchFcn = void (*)(VitDecFixptSFcnCache* self, std::int64_t offset, std::int32_t count,
                                 const E* selection);
    template <int N, class Counts>
    static void rawBranchBatch(VitDecFixptSFcnCache* self, std::int64_t offset, std::int32_t count,
                               const E* selection);
    template <class Counts>
    static RawBatchFcn chooseRawBranchBatch(std::int32_t numCodedBits);
    static constexpr std::int32_t kBatchSteps = 64;
    // The branch metrics of steps first .. first + count - 1 by the batch
    // function, widened into the staged buffers (count <= kStagedSteps).
    void stageBatch(std::int32_t first, std::int32_t count, const E* selectionBase);
    void depuncture();
    void expandErasures();

    BranchMetricFcn branchMetric_;
    Members m_;
    std::unique_ptr<vitdecfixpt::RawStateMetrics> raw_;  // null: the step works on the values
    std::unique_ptr<vitdecfixpt::RawBranchMetrics> rawBranch_;  // null: on the values
    RawBranchFcn rawBranchFcn_ = nullptr;
    RawBatchFcn rawBatchFcn_ = nullptr;  // null: the branch metrics step by step
    std::vector<std::int16_t> batchBranch_, batchMin_, batchMax_;
    std::unique_ptr<vitdecfixpt::RawSymbols> rawSymbols_;  // null: on the values
    std::unique_ptr<vitdecfixpt::TracebackChain> chain_;   // null: the full walk every step
    // Steps whose branch metrics are staged before their add-compare-select
    // steps run together (codewords up to kMaxStagedCodewords).
    static constexpr std::int32_t kStagedSteps = 64;
    static constexpr std::int32_t kMaxStagedCodewords = 64;
    std::int32_t stagedStride_ = 0;  // 0: steps one by one
    std::vector<std::int64_t> stagedBranch_, stagedMin_, stagedMax_;
    std::vector<std::uint32_t> stagedSymbols_;
};

template <class E>
using VitDecFixptCache =
    VitDecFixptSFcnCache<VELDSPFixpt::Fixpt, VELDSPFixpt::Fixpt, VELDSPFixpt::Fixpt, VELDSPFixpt::Fixpt, E>;

extern template class VitDecFixptSFcnCache<VELDSPFixpt::Fixpt, VELDSPFixpt::Fixpt, VELDSPFixpt::Fixpt,
                                           VELDSPFixpt::Fixpt, double>;
extern template class VitDecFixptSFcnCache<VELDSPFixpt::Fixpt, VELDSPFixpt::Fixpt, VELDSPFixpt::Fixpt,
                                           VELDSPFixpt::Fixpt, unsigned char>;
