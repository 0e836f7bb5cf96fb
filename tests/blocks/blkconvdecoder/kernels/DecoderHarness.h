// Stands in for the plug-in's start-up and step: owns buffers shaped like the
// block's ports, work vectors and run-time parameters, fills the decoder record
// as the start-up does, and runs one frame per call the way the step does
// (initial conditions before every frame outside continuous mode).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "ShiftRegisterEncoder.h"
#include "vitdec/DecodeLoop.h"
#include "vitdec/DecoderState.h"
#include "vitdec/FrameCache.h"

namespace vittest {

// Turns a plain configuration into typed buffers and a decoder record that points into them. The
// constructor derives the lengths, picks the branch metric and decode loop functions from their
// tables, connects the pointers and sets the initial state. step() then loads a frame, resets
// where the mode asks for it, runs the loop and reads the bits back; load() and run() do the same
// without the reset, so that a test can compare state() around a run. Values cross this interface
// as double whatever the port type. The record borrows the harness's memory and must not outlive
// it.
struct DecoderConfig {
    Trellis trellis;
    int32_t decisionType = kVitDecHard;
    int32_t softBits = 1;
    int32_t depth = 1;
    int32_t mode = kVitDecTerminated;
    int32_t inputType = kTypeDouble;
    int32_t outputType = kTypeDouble;
    bool erasurePort = false;
    int32_t erasureType = kTypeBoolean;
    std::vector<uint8_t> puncture; // empty: no puncturing
    int32_t width = 0;             // received values per frame
    // Takes effect for hard and soft decisions; the constructor leaves the check off for
    // unquantized input.
    bool checkInputs = false;
    bool frameCache = false;       // keep the block's frame cache, as the plug-in's start-up does
};

// int32 and uint32 take the default branch, as does an id not listed here.
inline size_t typeSize(int32_t id)
{
    switch (id) {
    case kTypeDouble: return 8;
    case kTypeSingle: return 4;
    case kTypeInt8: case kTypeUint8: case kTypeBoolean: return 1;
    case kTypeInt16: case kTypeUint16: return 2;
    default: return 4;
    }
}

// A typed buffer stored as raw 8-byte-aligned memory.
class Buffer {
public:
    Buffer() = default;
    // Rounds the byte count up to whole 8-byte words and adds one: 5 int16 values are 10 bytes,
    // giving 2 + 1 = 3 words. The extra word gives a buffer of zero elements real storage to point
    // at. The contents start as zero.
    Buffer(int32_t type, size_t count) : type_(type), count_(count), words_((count * typeSize(type) + 7) / 8 + 1, 0) {}
    void* data() { return words_.data(); }
    size_t count() const { return count_; }
    // Counts the elements without the padding words, so snapshots compare nothing but real values.
    size_t bytes() const { return count_ * typeSize(type_); }
    std::vector<uint8_t> snapshot() const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(words_.data());
        return {p, p + bytes()};
    }
    // Converts to the element type, so a fraction is lost in an integer buffer (2.5 becomes 2).
    // The value must fit the type and i must be below count().
    void set(size_t i, double v)
    {
        void* p = words_.data();
        switch (type_) {
        case kTypeDouble: static_cast<double*>(p)[i] = v; break;
        case kTypeSingle: static_cast<float*>(p)[i] = static_cast<float>(v); break;
        case kTypeInt8: static_cast<int8_t*>(p)[i] = static_cast<int8_t>(v); break;
        case kTypeUint8: case kTypeBoolean: static_cast<uint8_t*>(p)[i] = static_cast<uint8_t>(v); break;
        case kTypeInt16: static_cast<int16_t*>(p)[i] = static_cast<int16_t>(v); break;
        case kTypeUint16: static_cast<uint16_t*>(p)[i] = static_cast<uint16_t>(v); break;
        case kTypeInt32: static_cast<int32_t*>(p)[i] = static_cast<int32_t>(v); break;
        default: static_cast<uint32_t*>(p)[i] = static_cast<uint32_t>(v); break;
        }
    }
    // The result is exact, since double represents each value of the types listed here.
    double get(size_t i) const
    {
        const void* p = words_.data();
        switch (type_) {
        case kTypeDouble: return static_cast<const double*>(p)[i];
        case kTypeSingle: return static_cast<const float*>(p)[i];
        case kTypeInt8: return static_cast<const int8_t*>(p)[i];
        case kTypeUint8: case kTypeBoolean: return static_cast<const uint8_t*>(p)[i];
        case kTypeInt16: return static_cast<const int16_t*>(p)[i];
        case kTypeUint16: return static_cast<const uint16_t*>(p)[i];
        case kTypeInt32: return static_cast<const int32_t*>(p)[i];
        default: return static_cast<const uint32_t*>(p)[i];
        }
    }

private:
    int32_t type_ = kTypeDouble;
    size_t count_ = 0;
    std::vector<uint64_t> words_;
};

class DecoderHarness {
public:
    explicit DecoderHarness(DecoderConfig config) : cfg_(std::move(config))
    {
        const Trellis& t = cfg_.trellis;
        const int32_t S = t.numStates;
        const int32_t n = t.n;
        const int32_t D = cfg_.depth;
        const bool punctured = !cfg_.puncture.empty();
        int32_t depunctured = cfg_.width;
        if (punctured) {
            int32_t ones = 0;
            for (uint8_t p : cfg_.puncture) {
                ones += p;
            }
            // Undoes the puncturing: 18 received values with the pattern 1101 give 18 / 3 * 4 = 24
            // positions. The pattern needs at least one 1, as the count of ones is the divisor.
            depunctured = (cfg_.width / ones) * static_cast<int32_t>(cfg_.puncture.size());
        }
        const int32_t steps = depunctured / n;
        // Metrics are int32 for hard and soft decisions and take the input's type otherwise. The
        // buffers below and the casts in initialConditions() both depend on this choice.
        metricType_ = cfg_.decisionType == kVitDecUnquantized ? cfg_.inputType : kTypeInt32;

        input_ = Buffer(cfg_.inputType, cfg_.width);
        output_ = Buffer(cfg_.outputType, static_cast<size_t>(steps) * t.k);
        erasures_ = Buffer(cfg_.erasureType, cfg_.width);
        // One metric for each possible n-bit output symbol, so 4 for n = 2.
        bMetric_ = Buffer(metricType_, size_t{1} << n);
        stateMetric_ = Buffer(metricType_, S);
        tempMetric_ = Buffer(metricType_, S);
        maxVal_ = Buffer(metricType_, 1);
        // The ring has one column more than the depth, with one entry per state: depth 5 and 4
        // states need 24 entries.
        tbState_ = Buffer(kTypeUint32, static_cast<size_t>(D + 1) * S);
        tbInput_ = Buffer(kTypeUint32, static_cast<size_t>(D + 1) * S);
        tbPtr_ = Buffer(kTypeInt32, 1);
        preDecod_ = Buffer(cfg_.inputType, punctured ? depunctured : 0);
        // With an erasure port the expanded vector has the port's type; without one it holds
        // boolean flags. It stays empty when nothing is punctured.
        expEraPunc_ = Buffer(cfg_.erasurePort ? cfg_.erasureType : kTypeBoolean, punctured ? depunctured : 0);

        const VitDecPortTypes types{cfg_.decisionType, cfg_.inputType, cfg_.erasurePort, cfg_.erasureType,
                                    cfg_.outputType, punctured};
        const VitDecSelection bm = selectBranchMetricIndex(types);
        const VitDecSelection loop = selectDecodeLoopIndex(types);
        // Checked before either index is used on a table, so an unsupported combination ends in an
        // exception and not in a wrong function pointer.
        if (bm.error != VitDecSelectError::none || loop.error != VitDecSelectError::none) {
            throw std::invalid_argument("unsupported decoder configuration");
        }
        VitDecRecord& r = record_;
        r.decodeLoop = decodeLoopTable[loop.index];
        // Just the member that fits the decision type is set, from the table of the same kind.
        if (cfg_.decisionType == kVitDecUnquantized) {
            r.branchMetric.unquantized = unquantizedBranchMetricTable[bm.index];
        } else {
            r.branchMetric.quantized = quantizedBranchMetricTable[bm.index];
        }
        r.inputSignal = input_.data();
        r.outputSignal = output_.data();
        // Points into the trellis held in cfg_, not the caller's, so the tables live as long as
        // the harness.
        r.outputTable = t.outputs.data();
        r.nextStateTable = t.nextStates.data();
        r.bMetric = bMetric_.data();
        r.tempMetric = tempMetric_.data();
        r.stateMetric = stateMetric_.data();
        r.maxVal = maxVal_.data();
        r.tbState = static_cast<uint32_t*>(tbState_.data());
        r.tbInput = static_cast<uint32_t*>(tbInput_.data());
        r.tbPtr = static_cast<int32_t*>(tbPtr_.data());
        r.numStates = S;
        r.numUncodedBits = t.k;
        r.numCodedBits = n;
        r.tracebackDepth = D;
        r.opMode = cfg_.mode;
        r.numSteps = steps;
        r.isPunctured = punctured;
        if (punctured) {
            r.puncPattern = cfg_.puncture.data();
            r.puncLength = static_cast<int32_t>(cfg_.puncture.size());
            r.preDecodVect = preDecod_.data();
            r.depuncLength = depunctured;
            r.expEraPuncVect = expEraPunc_.data();
            // Without an erasure port the expanded pattern is the same for each frame, so filling
            // it once here is enough. With a port it also depends on the frame's erasure values
            // and cannot be prepared.
            if (!cfg_.erasurePort) {
                expandPuncturePattern(static_cast<uint8_t*>(expEraPunc_.data()), depunctured, r.puncPattern,
                                      r.puncLength);
            }
        }
        r.hasErasurePort = cfg_.erasurePort;
        r.erasureSignal = cfg_.erasurePort ? erasures_.data() : nullptr;
        r.softBits = cfg_.decisionType == kVitDecSoft ? cfg_.softBits : 1;
        r.inputCheckEnabled = cfg_.decisionType != kVitDecUnquantized && cfg_.checkInputs;
        // Comes after the other fields because the cache is created from the filled record.
        // Without the option the pointer stays null from the value initialisation of record_.
        if (cfg_.frameCache) {
            r.frameCache = createVitDecFrameCache(r);
            if (r.frameCache == nullptr) {
                throw std::bad_alloc();
            }
        }
        // Must come last: it reads the state count and depth from the record.
        initialConditions();
    }
    ~DecoderHarness() { destroyVitDecFrameCache(record_.frameCache); }
    // A copy's record would still point into the first harness's buffers, and both destructors
    // would destroy the same cache.
    DecoderHarness(const DecoderHarness&) = delete;
    DecoderHarness& operator=(const DecoderHarness&) = delete;

    // Writes the metric ceiling and has initDecoderState() set the metrics, ring and ring
    // position. metricType_ decides the casts, so it must match the type the buffers were made
    // with.
    void initialConditions()
    {
        const int32_t S = record_.numStates;
        const int32_t D = record_.tracebackDepth;
        auto* tbIn = static_cast<uint32_t*>(tbInput_.data());
        auto* tbSt = static_cast<uint32_t*>(tbState_.data());
        auto* ptr = static_cast<int32_t*>(tbPtr_.data());
        // The cache is told as well, because the ring it accompanies is rewritten below.
        forgetVitDecRing(record_.frameCache);
        if (metricType_ == kTypeDouble) {
            *static_cast<double*>(maxVal_.data()) = kMaxValDouble;
            initDecoderState(static_cast<double*>(stateMetric_.data()), kMaxValDouble, tbIn, tbSt, ptr, S, D);
        } else if (metricType_ == kTypeSingle) {
            *static_cast<float*>(maxVal_.data()) = kMaxValSingle;
            initDecoderState(static_cast<float*>(stateMetric_.data()), kMaxValSingle, tbIn, tbSt, ptr, S, D);
        } else {
            *static_cast<int32_t*>(maxVal_.data()) = kMaxValInt32;
            initDecoderState(static_cast<int32_t*>(stateMetric_.data()), kMaxValInt32, tbIn, tbSt, ptr, S, D);
        }
    }

    // One frame: received values (and erasure values) in, decoded bits out.
    std::vector<double> step(const std::vector<double>& received, const std::vector<double>& erasures = {})
    {
        load(received, erasures);
        // Resetting after load() does no harm, as the reset leaves the input and erasure buffers
        // alone.
        if (record_.opMode != kVitDecContinuous) {
            initialConditions();
        }
        run();
        return outputs();
    }

    // Values beyond the buffer are ignored, and positions not supplied keep what an earlier frame
    // put there. That includes the erasures when the argument is left out.
    void load(const std::vector<double>& received, const std::vector<double>& erasures = {})
    {
        for (size_t i = 0; i < received.size() && i < input_.count(); ++i) {
            input_.set(i, received[i]);
        }
        for (size_t i = 0; i < erasures.size() && i < erasures_.count(); ++i) {
            erasures_.set(i, erasures[i]);
        }
    }

    // Performs no reset in any mode. The loop finds its buffers through the record, so the other
    // three arguments are null here.
    void run() { record_.decodeLoop(nullptr, nullptr, nullptr, &record_); }

    // Returns the whole buffer, including positions a shortened frame did not write.
    std::vector<double> outputs() const
    {
        std::vector<double> out(output_.count());
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = output_.get(i);
        }
        return out;
    }

    // Every buffer the decoder may write, for before/after comparisons.
    std::vector<std::vector<uint8_t>> state() const
    {
        return {output_.snapshot(),    bMetric_.snapshot(), stateMetric_.snapshot(), tempMetric_.snapshot(),
                tbState_.snapshot(),   tbInput_.snapshot(), tbPtr_.snapshot(),       maxVal_.snapshot(),
                preDecod_.snapshot(), expEraPunc_.snapshot()};
    }

    VitDecRecord& record() { return record_; }
    const Buffer& bMetric() const { return bMetric_; }
    const Buffer& stateMetric() const { return stateMetric_; }
    const Buffer& tempMetric() const { return tempMetric_; }
    const Buffer& tbState() const { return tbState_; }
    const Buffer& tbInput() const { return tbInput_; }
    int32_t tbPtr() const { return static_cast<int32_t>(tbPtr_.get(0)); }
    // Writable access lets a test plant marker values and see whether the decoder overwrites them.
    Buffer& outputBuffer() { return output_; }
    Buffer& stateMetricBuffer() { return stateMetric_; }

private:
    DecoderConfig cfg_;
    int32_t metricType_ = kTypeInt32;
    VitDecRecord record_{};
    Buffer input_, output_, erasures_, bMetric_, stateMetric_, tempMetric_, maxVal_, tbState_, tbInput_, tbPtr_,
        preDecod_, expEraPunc_;
};

} // namespace vittest
