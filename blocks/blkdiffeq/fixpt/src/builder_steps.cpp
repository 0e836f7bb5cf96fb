/*
 * Collects what a filter builder needs from the block: sizes, the coefficient source, attribute
 * handles, and pointers to signals and work vectors. The functions keep nothing between calls and
 * ask the block anew each time. A CoefficientSource filled by readCoefficientSource goes on to
 * coefficientAttributes, which takes its data type and complexity from it. Errors travel through
 * the block's error status, which errorPending tests.
 */
#include "builder_steps.h"

#include "callbackbridge/bs.h"
#include "diffeq/filter_attributes.h"
#include "diffeq/filter_params.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

namespace diffeq {

namespace {
constexpr const char* kProductLabel = "Product output";
constexpr const char* kAccumLabel = "Accumulator";
// Shared by all four handle factories below, so a change here reaches the coefficient, input,
// output and work-vector handles together.
constexpr int kDefaultOverflow = 0;
constexpr int kDefaultRounding = 3;
// Goes to the coefficient, output and work-vector factories; the input factory is called without
// it.
constexpr int kOverride = 2;
}  // namespace

bool errorPending(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

FilterSizes readFilterSizes(SysObjAdaptorSFun* block) {
    FilterSizes s;
    s.numChannels = getNumChannels(block);
    s.frameLength = getFrameLength(block);
    s.coeffsConstant = coeffsConstantPerFrame(block);
    // A work vector 0 of 24 elements over 4 channels gives 6 states per channel. With no work
    // vector or no channels the field keeps its 0, and the channel test also prevents a division
    // by zero.
    if (sysobj::bsGetNumDWork(block) > 0 && s.numChannels > 0) {
        s.statesPerChannel = sysobj::bsGetDWorkWidth(block, 0) / s.numChannels;
    }
    return s;
}

bool readCoefficientSource(SysObjAdaptorSFun* block, int rtp, int port, CoefficientSource* source) {
    if (coeffsFromDialog(block)) {
        source->data = VELSimCommon::GetRTPDataPtr(block, rtp);
        source->complex = VELSimCommon::GetRTPIsComplex(block, rtp);
        source->count = VELSimCommon::GetRTPNumElements(block, rtp);
        source->dataType = VELSimCommon::GetRTPDTypeId(block, rtp);
        // Any error on the block counts, even one set before this call. The fields are filled
        // either way, so callers must test the result before they use them.
        return !errorPending(block);
    }
    // The port path returns true without asking for the error status.
    source->data = sysobj::bsGetInputPortSignal(block, port);
    source->complex = VELSimCommon::isInputComplex(block, port);
    source->count = sysobj::bsGetInputPortWidth(block, port);
    source->dataType = sysobj::bsGetInputPortDataType(block, port);
    return true;
}

// Only the type and complexity of the source matter here; its data pointer and count are not read.
VELDSPFixpt::DSPDataAttributesHandle coefficientAttributes(SysObjAdaptorSFun* block, const CoefficientSource& s,
                                                           const char* label, int prodWordLength, int prodFracLength,
                                                           int accumWordLength, int accumFracLength) {
    return makeFilterDataAttributes(block, s.dataType, s.complex, label, prodWordLength, prodFracLength,
                                    accumWordLength, accumFracLength, kProductLabel, kAccumLabel, kDefaultOverflow,
                                    kDefaultRounding, kOverride);
}

VELDSPFixpt::DSPDataAttributesHandle inputAttributes(SysObjAdaptorSFun* block) {
    return makeFilterInputAttributes(block, 0, "Input", 0, 0, 0, 0, kProductLabel, kAccumLabel, kDefaultOverflow,
                                     kDefaultRounding);
}

VELDSPFixpt::DSPDataAttributesHandle outputAttributes(SysObjAdaptorSFun* block) {
    return makeFilterOutputAttributes(block, 0, "Output", 0, 0, 0, 0, kProductLabel, kAccumLabel, kDefaultOverflow,
                                      kDefaultRounding, kOverride);
}

VELDSPFixpt::DSPDataAttributesHandle dworkAttributes(SysObjAdaptorSFun* block, int dwork, const char* label) {
    return makeFilterDWorkAttributes(block, dwork, label, 0, 0, 0, 0, kProductLabel, kAccumLabel, kDefaultOverflow,
                                     kDefaultRounding, kOverride);
}

const void* inputData(SysObjAdaptorSFun* block) {
    return sysobj::bsGetInputPortSignal(block, 0);
}

std::int32_t inputWidth(SysObjAdaptorSFun* block) {
    return sysobj::bsGetInputPortWidth(block, 0);
}

void* outputData(SysObjAdaptorSFun* block) {
    return sysobj::bsGetOutputPortSignal(block, 0);
}

std::int32_t outputWidth(SysObjAdaptorSFun* block) {
    return sysobj::bsGetOutputPortWidth(block, 0);
}

void* dworkData(SysObjAdaptorSFun* block, int i) {
    return sysobj::bsGetDWork(block, i);
}

std::int32_t dworkWidth(SysObjAdaptorSFun* block, int i) {
    return sysobj::bsGetDWorkWidth(block, i);
}

// The cast checks nothing, so the work vector named by dwork must hold 32-bit integers.
std::int32_t* circularIndex(SysObjAdaptorSFun* block, int dwork) {
    return static_cast<std::int32_t*>(sysobj::bsGetDWork(block, dwork));
}

void reportNoMemory(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
}

}  // namespace diffeq
