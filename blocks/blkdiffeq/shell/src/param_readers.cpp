// Readers and predicates of the filter dialog, and the port geometry.
#include <algorithm>
#include <limits>

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/param_helpers.h"
#include "libyx/yx.h"
#include "velshared/datatypes.h"

using namespace diffeq;

int readFilterMode(SysObjAdaptorSFun* block, int index) {
    return readIntDialogParam(block, index);
}

std::int64_t readFilterInt64(SysObjAdaptorSFun* block, int index) {
    return readInt64DialogParam(block, index);
}

// Reads 64 bits and clamps before narrowing, so a huge entry cannot wrap to a small or negative
// length: 3000000000 becomes 2147483647, and -5 becomes 0.
int readFilterWordLength(SysObjAdaptorSFun* block, int index) {
    const std::int64_t w = readFilterInt64(block, index);
    return static_cast<int>(std::clamp<std::int64_t>(w, 0, std::numeric_limits<int>::max()));
}

// A missing parameter reads as 0.0, the same as a parameter that holds zero.
double readFilterDouble(SysObjAdaptorSFun* block, int index) {
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    return value == nullptr ? 0.0 : yxGetScalar(value);
}

int readIntParam13(SysObjAdaptorSFun* block) {
    return readFilterMode(block, kParamInputProcessing);
}

std::int64_t readInt64Param15(SysObjAdaptorSFun* block) {
    return readFilterInt64(block, kParamDfiltInputWordLength);
}

int readIntParam16(SysObjAdaptorSFun* block) {
    return readFilterMode(block, kParamDfiltInputFracLength);
}

int readIntParam17(SysObjAdaptorSFun* block) {
    return readFilterMode(block, kParamDenFracLength);
}

// The popup counts from 1 and the table from 0, so popup 1 gives code 2, popup 2 gives 6 and popup
// 7 gives 0. A value outside 1 to 7 gives 3, the same code as popup 3.
int getRoundingMode(SysObjAdaptorSFun* block) {
    static constexpr int kRoundingByPopup[] = {2, 6, 3, 1, 5, 4, 0};
    const int popup = readFilterMode(block, kParamRounding);
    if (popup < 1 || popup > 7) {
        return 3;
    }
    return kRoundingByPopup[popup - 1];
}

// Popup values up to 1, including 0, give code 0; everything above gives 1.
int getOverflowMode(SysObjAdaptorSFun* block) {
    return readFilterMode(block, kParamOverflow) <= 1 ? 0 : 1;
}

// Hands the same value back twice, through out and as the result; out must not be null.
int getInputSignedness(SysObjAdaptorSFun* block, int* out) {
    *out = VELSimCommon::dspGetInputPortSignedStatus(block, 0);
    return *out;
}

// Coefficients from a filter object count as dialog coefficients, so callers that must tell the
// two apart need isFilterObjectMode.
bool coeffsFromDialog(SysObjAdaptorSFun* block) {
    const int source = readFilterMode(block, kParamCoeffSource);
    return source == kCoeffsFromDialog || source == kCoeffsFromFilterObject;
}

bool isFilterObjectMode(SysObjAdaptorSFun* block) {
    return readFilterMode(block, kParamCoeffSource) == kCoeffsFromFilterObject;
}

bool isFirstDenCoeffOne(SysObjAdaptorSFun* block) {
    return readFilterDouble(block, kParamFirstDenCoeffIsOne) == 1.0;
}

// Dialog coefficients count as constant over a frame. Port coefficients do so when the update rate
// parameter is exactly 0; any other source gives false.
bool coeffsConstantPerFrame(SysObjAdaptorSFun* block) {
    if (coeffsFromDialog(block)) {
        return true;
    }
    return readFilterMode(block, kParamCoeffSource) == kCoeffsFromPorts &&
           readFilterDouble(block, kParamCoeffUpdateRate) == 0.0;
}

// Input processing 3 leaves the decision to the frame flag of the port itself, so ports of one
// block can differ. Code 1 makes each port frame-based, and other codes make none so.
bool isPortFrameBased(SysObjAdaptorSFun* block, int port) {
    const int processing = readIntParam13(block);
    if (processing == 3) {
        return sysobj::bsGetInputPortFrameData(block, port) == 1;
    }
    return processing == 1;
}

bool isDF1Structure(SysObjAdaptorSFun* block) {
    const int structure = readFilterMode(block, kParamStructure);
    return structure == kDF1 || structure == kDF1T;
}

// An all-pole lattice is described by reflection coefficients and so has no denominator
// polynomial.
bool hasDenominatorCoefficients(SysObjAdaptorSFun* block) {
    const int type = readFilterMode(block, kParamFilterType);
    return type == kIir || (type == kAllPole && readFilterMode(block, kParamStructure) != kLattice);
}

namespace {

// Size of dimension `dim` of input 0; a dimension the port does not have
// counts as 1, open dimensions as 0.
int inputDimension(SysObjAdaptorSFun* block, int dim) {
    const int numDims = sysobj::bsGetInputPortNumDimensions(block, 0);
    const int* dims = sysobj::bsGetInputPortDimensions(block, 0);
    if (numDims < 1 || dims == nullptr) {
        return 0;
    }
    // For dimensions {8}, dim 1 gives 1; for {8, -1}, dim 1 gives 0.
    return dim < numDims ? std::max(dims[dim], 0) : 1;
}

}  // namespace

// Goes together with getFrameLength: a frame-based 8-by-2 input is 2 channels of 8 samples, while
// the same input taken sample by sample is 16 channels of 1 sample.
int getNumChannels(SysObjAdaptorSFun* block) {
    if (isPortFrameBased(block, 0)) {
        return inputDimension(block, 1);
    }
    return std::max(sysobj::bsGetInputPortWidth(block, 0), 0);
}

// Sample-based input gives 1 even when the port dimensions are not set, whereas frame-based input
// then gives 0. Callers that divide by the result have to handle that 0.
int getFrameLength(SysObjAdaptorSFun* block) {
    if (isPortFrameBased(block, 0)) {
        return inputDimension(block, 0);
    }
    return 1;
}
