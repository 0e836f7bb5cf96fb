// Steps that every fixed-point builder takes in the same way: the sizes, the
// coefficient source, the error test after each attribute handle, and the
// hand-over of the finished object.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "velnumeric/DSPDataAttributesHandle.h"

namespace diffeq {

struct FilterSizes {
    std::int32_t numChannels = 0;
    std::int32_t frameLength = 0;
    bool coeffsConstant = true;
    std::int32_t statesPerChannel = 0;  // width of work vector 0 / channels
};
FilterSizes readFilterSizes(SysObjAdaptorSFun* block);

// Coefficients from run-time parameter `rtp` (dialog) or input port `port`.
struct CoefficientSource {
    const void* data = nullptr;
    bool complex = false;
    std::int32_t count = 0;
    int dataType = 0;
};
// False when reading the run-time parameter left an error pending.
bool readCoefficientSource(SysObjAdaptorSFun* block, int rtp, int port, CoefficientSource* source);

bool errorPending(SysObjAdaptorSFun* block);

// The handle of a coefficient set with the given product and accumulator
// lengths (0: the dialog's).
VELDSPFixpt::DSPDataAttributesHandle coefficientAttributes(SysObjAdaptorSFun* block, const CoefficientSource& s,
                                                           const char* label, int prodWordLength = 0,
                                                           int prodFracLength = 0, int accumWordLength = 0,
                                                           int accumFracLength = 0);
// Port and work-vector handles with the dialog's product and accumulator formats.
VELDSPFixpt::DSPDataAttributesHandle inputAttributes(SysObjAdaptorSFun* block);
VELDSPFixpt::DSPDataAttributesHandle outputAttributes(SysObjAdaptorSFun* block);
VELDSPFixpt::DSPDataAttributesHandle dworkAttributes(SysObjAdaptorSFun* block, int dwork, const char* label);

// Input 0, output 0 and work vector i: data and width.
const void* inputData(SysObjAdaptorSFun* block);
std::int32_t inputWidth(SysObjAdaptorSFun* block);
void* outputData(SysObjAdaptorSFun* block);
std::int32_t outputWidth(SysObjAdaptorSFun* block);
void* dworkData(SysObjAdaptorSFun* block, int i);
std::int32_t dworkWidth(SysObjAdaptorSFun* block, int i);
std::int32_t* circularIndex(SysObjAdaptorSFun* block, int dwork);

// Reports a value the library could not make.
void reportNoMemory(SysObjAdaptorSFun* block);

}  // namespace diffeq
