// The fixed-point decoder's start-up: attribute handles of the ports and
// metric work vectors, the fixed-point values made from them, the tables and
// sizes of the run, and the cache stored as the block's user data.
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "callbackbridge/bs.h"
#include "fixpt/VitDecFixptSFcnCache.h"
#include "foundation/data_attributes.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "params/metric_ceiling.h"
#include "runtime/decoder_start.h"
#include "velnumeric/FixptFactory.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;

namespace {

constexpr const char* kProductLabel = "Product Output";
constexpr const char* kAccumLabel = "Accumulator";

// Owns the values made so far until the cache takes them.
class ValueOwner {
public:
    // Takes ownership at once and hands the same pointer back, so a creation and its assignment
    // fit on one line. A null result is not reported here: it clears ok_, which stays false
    // afterwards, and buildCache tests it once for the whole set.
    Fixpt* keep(Fixpt* value) {
        std::unique_ptr<Fixpt> owned(value);  // freed even if the list cannot grow
        ok_ = ok_ && value != nullptr;
        values_.push_back(std::move(owned));
        return value;
    }
    bool ok() const { return ok_; }
    // Gives up every pointer without deleting it; the emptied entries then free nothing when the
    // owner is destroyed. Call it only once the cache exists, since until then this list is what
    // frees the values on an early return or an exception.
    void release() {
        for (auto& v : values_) {
            (void)v.release();
        }
    }

private:
    std::vector<std::unique_ptr<Fixpt>> values_;
    bool ok_ = true;
};

// A missing parameter record gives null instead of being dereferenced; buildCache turns a null
// table into a refusal.
const void* runTimeParamData(SysObjAdaptorSFun* block, int index) {
    const bsParamRec_tag* info = bsGetRunTimeParamInfo(block, index);
    return info != nullptr ? info->data : nullptr;
}

// Handle for a metric work vector: whole numbers (fraction length 0) that saturate on overflow,
// with data type override off.
DSPDataAttributesHandle dworkHandle(SysObjAdaptorSFun* block, int index, const char* label, int wordLength) {
    return makeDWorkDataAttributes(block, index, label, wordLength, 0, wordLength, 0, kProductLabel, kAccumLabel,
                                   FXP_OVERFLOW_SATURATE, FXP_ROUND_FLOOR, VELSimCommon::DT_OVERRIDE_OFF);
}

// Fills in the members that depend on puncturing and erasures, then stores the cache. E is the
// element type of both the erasure input and the selection vector. The caller must have set the
// common members, with numCodedBits at least 1 because it is a divisor here, and must pass a
// non-null preDecodHandle when isPunctured is set. User data is set only after everything has
// succeeded.
template <class E>
void buildCache(SysObjAdaptorSFun* block, VitDecFixptMembers<Fixpt, Fixpt, Fixpt, Fixpt, E>& m, ValueOwner& owner,
                const DSPDataAttributesHandle* preDecodHandle, bool erasurePortOn, void* selectionWork) {
    if (m.isPunctured) {
        const int width = bsGetDWorkWidth(block, kDWorkPreDecodVect);
        m.preDecodVect = owner.keep(FixptFactory::createFixpt(*preDecodHandle, bsGetDWork(block, kDWorkPreDecodVect),
                                                              width));
        m.puncPattern = static_cast<const std::uint8_t*>(runTimeParamData(block, kRtpPuncVec));
        m.puncLength = VELSimCommon::GetRTPNumElements(block, kRtpPuncVec);
        // The frame is counted in depunctured values, not in received ones: a work vector of 12
        // values with 2 coded bits per step gives 6 steps.
        m.numSteps = width / m.numCodedBits;
        m.depuncLength = width;
        m.expEraPuncVect = static_cast<E*>(selectionWork);
        // Without an erasure port the selection depends on the pattern alone, so it is expanded
        // once at start. Pattern 1 1 0 over a width of 6 gives 1 1 0 1 1 0. The length test also
        // keeps the modulo from dividing by zero.
        if (!erasurePortOn && m.expEraPuncVect != nullptr && m.puncPattern != nullptr && m.puncLength > 0) {
            for (std::int32_t j = 0; j < width; ++j) {
                m.expEraPuncVect[j] = m.puncPattern[j % m.puncLength];
            }
        }
    } else {
        m.numSteps = bsGetInputPortWidth(block, 0) / m.numCodedBits;
        // Nothing has to be depunctured, so this is a second pointer to the input value. It must
        // not go through owner.keep: the owner already holds that value and would free it twice.
        m.preDecodVect = const_cast<Fixpt*>(m.inputSignal);
    }
    if (erasurePortOn) {
        m.hasErasurePort = true;
        m.erasureSignal = static_cast<const E*>(bsGetInputPortSignal(block, 1));
    }
    // Covers the raw pointers, which the owner knows nothing about. The pattern and selection
    // vector are required only with puncturing, the erasure signal only with its port.
    const bool tablesPresent = m.outputTable != nullptr && m.nextStateTable != nullptr && m.tbState != nullptr &&
                               m.tbInput != nullptr && m.tbPtr != nullptr &&
                               (!m.isPunctured || (m.puncPattern != nullptr && m.puncLength > 0 &&
                                                   m.expEraPuncVect != nullptr)) &&
                               (!erasurePortOn || m.erasureSignal != nullptr);
    if (!owner.ok() || !tablesPresent) {
        // Only a type the fixed-point library cannot hold gets here.
        refuseFixptDecoderInput(block);
        return;
    }
    VitDecFixptCache<E>* cache = nullptr;
    try {
        cache = new VitDecFixptCache<E>(m);
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;  // the values are still the owner's, who frees them
    }
    // The order matters: releasing before the allocation had succeeded would leak every value when
    // memory runs out.
    owner.release();
    bsSetUserData(block, cache);
}

// The two member structs are different types, so they are copied field by field. This must list
// every member buildFixptDecoder sets before calling buildCache; one left out would be lost only
// when the erasure input is double. The Fixpt values themselves are shared, not duplicated, and
// stay with the owner.
template <class E>
void copyCommon(const VitDecFixptMembers<Fixpt, Fixpt, Fixpt, Fixpt, unsigned char>& from,
                VitDecFixptMembers<Fixpt, Fixpt, Fixpt, Fixpt, E>& to) {
    to.inputSignal = from.inputSignal;
    to.outputSignal = from.outputSignal;
    to.bMetric = from.bMetric;
    to.tempMetric = from.tempMetric;
    to.stateMetric = from.stateMetric;
    to.maxVal = from.maxVal;
    to.tbState = from.tbState;
    to.tbInput = from.tbInput;
    to.outputTable = from.outputTable;
    to.nextStateTable = from.nextStateTable;
    to.tbPtr = from.tbPtr;
    to.numStates = from.numStates;
    to.numUncodedBits = from.numUncodedBits;
    to.numCodedBits = from.numCodedBits;
    to.tracebackDepth = from.tracebackDepth;
    to.opMode = from.opMode;
    to.isPunctured = from.isPunctured;
    to.inputCheckEnabled = from.inputCheckEnabled;
    to.maxInput = from.maxInput;
    to.difference = from.difference;
    to.minMetric = from.minMetric;
    to.curMetric = from.curMetric;
    to.candidate = from.candidate;
    to.renormMetric = from.renormMetric;
    to.stepInput = from.stepInput;
    to.decodedBits = from.decodedBits;
    to.maxValWork = from.maxValWork;
    to.maxValBytes = from.maxValBytes;
}

}  // namespace

namespace {

// Reads the parameters, makes the handles, creates the values from them, collects the block's
// buffers and tables, and leaves the rest to buildCache in the variant that matches the erasure
// type.
void buildFixptDecoder(SysObjAdaptorSFun* block) {
    VitDecFixptMembers<Fixpt, Fixpt, Fixpt, Fixpt, unsigned char> m;
    m.numStates = readParam(block, kParamNumStates);
    m.numCodedBits = readParam(block, kParamCodedBits);
    m.numUncodedBits = readParam(block, kParamUncodedBits);
    m.tracebackDepth = readParam(block, kParamTracebackDepth);
    m.opMode = readParam(block, kParamOperationMode);
    const int decision = readParam(block, kParamDecisionType);
    const int smWordLength = readParam(block, kParamStateMetricWordLength);
    if (m.numCodedBits < 1 || m.numStates < 1) {
        return;  // the parameter checks rule this out
    }
    m.maxVal = fixptMetricCeiling(smWordLength);
    m.inputCheckEnabled = readParam(block, kParamVerifyInputs) == 1;
    // Any decision type other than soft counts as one bit per received value.
    const int b = decision == kSoftDecision ? readParam(block, kParamSoftBits) : 1;
    const bool punctured = isPuncturingOn(block);
    const bool erasurePortOn = isErasurePortOn(block);

    // Handles, in the order they are made.
    const int inWordLength = VELSimCommon::dspGetInputPortWordLength(block, 0);
    const int outWordLength = VELSimCommon::dspGetOutputPortWordLength(block, 0);
    const int outFracLength = VELSimCommon::dspGetOutputPortFracLength(block, 0);
    int tmpType = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 0, inWordLength, 0, 2);
    int port = 0;
    const DSPDataAttributesHandle inputHandle =
        makeInputPortDataAttributes(block, port, "Input", inWordLength, 0, inWordLength, 0, kProductLabel,
                                    kAccumLabel, FXP_OVERFLOW_SATURATE, FXP_ROUND_FLOOR);
    unsigned char real = 0;
    // Unlike the other handles this one wraps on overflow. It has the input's word length and
    // serves maxInput, difference and stepInput.
    const DSPDataAttributesHandle tmpHandle =
        makeDataAttributesHandle(block, tmpType, real, "tmpInput", inWordLength, 0, inWordLength, 0, kProductLabel,
                                 kAccumLabel, FXP_OVERFLOW_WRAP, FXP_ROUND_FLOOR, VELSimCommon::DT_OVERRIDE_OFF);
    // A branch metric sums n terms of at most 2^b - 1, which fits in b + n - 1 bits. With b = 3
    // and n = 2 the largest sum is 14 and the width is 4 bits.
    const DSPDataAttributesHandle branchHandle =
        dworkHandle(block, kDWorkBranchMetric, "Branch metrics", b + m.numCodedBits - 1);
    const DSPDataAttributesHandle stateHandle = dworkHandle(block, kDWorkStateMetric, "State metrics", smWordLength);
    const DSPDataAttributesHandle tempHandle = dworkHandle(block, kDWorkTempMetric, "State metrics", smWordLength);

    // Declared before the first value is created, so each exit from here on frees whatever the
    // cache has not taken.
    ValueOwner owner;
    m.inputSignal = owner.keep(
        FixptFactory::createFixpt(inputHandle, static_cast<const void*>(bsGetInputPortSignal(block, 0)),
                                  bsGetInputPortWidth(block, 0)));
    m.bMetric = owner.keep(FixptFactory::createFixpt(branchHandle, bsGetDWork(block, kDWorkBranchMetric),
                                                     bsGetDWorkWidth(block, kDWorkBranchMetric)));
    m.stateMetric = owner.keep(FixptFactory::createFixpt(stateHandle, bsGetDWork(block, kDWorkStateMetric),
                                                         bsGetDWorkWidth(block, kDWorkStateMetric)));
    m.tempMetric = owner.keep(FixptFactory::createFixpt(tempHandle, bsGetDWork(block, kDWorkTempMetric),
                                                        bsGetDWorkWidth(block, kDWorkTempMetric)));
    // Largest valid input, 2^b - 1: 7 for b = 3 and 1 for hard decisions. The 64-bit shift keeps b
    // = 31 from overflowing before the 1 is subtracted.
    m.maxInput = owner.keep(FixptFactory::createFixpt(tmpHandle, 1, static_cast<int>((std::int64_t{1} << b) - 1)));
    m.difference = owner.keep(FixptFactory::createFixpt(tmpHandle, 1, 0));
    // This and the next three are single values in the state metrics' own format.
    m.minMetric = owner.keep(FixptFactory::createFixpt(stateHandle, 1, 0));
    m.curMetric = owner.keep(FixptFactory::createFixpt(stateHandle, 1, 0));
    m.candidate = owner.keep(FixptFactory::createFixpt(stateHandle, 1, 0));
    m.renormMetric = owner.keep(FixptFactory::createFixpt(stateHandle, 1, 0));
    m.stepInput = owner.keep(FixptFactory::createFixpt(tmpHandle, m.numCodedBits, 0));
    // Buffers of the block, not owned here; a null among these three is caught later in
    // buildCache.
    m.tbState = static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkTbState));
    m.tbInput = static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkTbInput));
    m.tbPtr = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkTbPtr));
    m.maxValWork = bsGetDWork(block, kDWorkMaxVal);
    m.maxValBytes = bsGetDataTypeSize(block, bsGetDWorkDataType(block, kDWorkMaxVal));
    m.nextStateTable = static_cast<const std::uint32_t*>(runTimeParamData(block, kRtpStateVec));
    m.outputTable = static_cast<const std::uint32_t*>(runTimeParamData(block, kRtpOutputVec));
    {
        // An inherited output type is kept as it is; otherwise the model's data type override
        // applies.
        const VELSimCommon::overrideDType outputOverride =
            isOutputTypeInherited(block) ? VELSimCommon::DT_OVERRIDE_OFF : VELSimCommon::DT_OVERRIDE_FOLLOW_MODEL;
        int outPort = 0;
        const DSPDataAttributesHandle outputHandle =
            makeOutputPortDataAttributes(block, outPort, "Output", outWordLength, outFracLength, outWordLength,
                                         outFracLength, kProductLabel, kAccumLabel, FXP_OVERFLOW_SATURATE,
                                         FXP_ROUND_FLOOR, outputOverride);
        // One value per uncoded bit, in the same format as the output port.
        m.decodedBits = owner.keep(FixptFactory::createFixpt(outputHandle, m.numUncodedBits, 0));
        m.outputSignal = owner.keep(FixptFactory::createFixpt(outputHandle, bsGetOutputPortSignal(block, 0),
                                                              bsGetOutputPortWidth(block, 0)));
    }
    // Must be set before copyCommon and buildCache, which both read it.
    m.isPunctured = punctured;

    // Stays null without puncturing; buildCache dereferences it only in the punctured case.
    std::unique_ptr<DSPDataAttributesHandle> preDecodHandle;
    if (punctured) {
        int index = kDWorkPreDecodVect;
        preDecodHandle = std::make_unique<DSPDataAttributesHandle>(
            makeDWorkDataAttributes(block, index, "PreDecodVect", inWordLength, 0, inWordLength, 0, kProductLabel,
                                    kAccumLabel, FXP_OVERFLOW_SATURATE, FXP_ROUND_FLOOR,
                                    VELSimCommon::DT_OVERRIDE_OFF));
    }
    void* selectionWork = punctured ? bsGetDWork(block, kDWorkExpEraPuncVect) : nullptr;
    // Port 1 is queried only when it exists. Byte elements serve both a non-double erasure input
    // and a block without the port.
    if (erasurePortOn && VELSimCommon::isInputDouble(block, 1)) {
        VitDecFixptMembers<Fixpt, Fixpt, Fixpt, Fixpt, double> md;
        copyCommon(m, md);
        buildCache(block, md, owner, preDecodHandle.get(), erasurePortOn, selectionWork);
    } else {
        buildCache(block, m, owner, preDecodHandle.get(), erasurePortOn, selectionWork);
    }
}

}  // namespace

// Handles allocation failures while handles and values are being made. A failure to allocate the
// cache is already reported inside buildCache and does not reach this handler, so the error is
// raised once.
void startFixptDecoder(SysObjAdaptorSFun* block) {
    try {
        buildFixptDecoder(block);
    } catch (const std::bad_alloc&) {
        // Everything made so far has been freed on the way out.
        raiseError<dspshared::system::memoryAllocationFailed>(block);
    }
}
