// Coefficient counts and state complexity, as registration, initial
// conditions and the filter objects size them.
#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "messages/messages.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace diffeq;

namespace {

// A port index beyond the block's input count and a negative width both give 0, so the length
// arithmetic below sees no negative number.
std::int64_t portWidth(SysObjAdaptorSFun* block, int port) {
    if (sysobj::bsGetNumInputPorts(block) <= port) {
        return 0;
    }
    const int width = sysobj::bsGetInputPortWidth(block, port);
    return width < 0 ? 0 : width;
}

// Coefficients per set on a coefficient port.
std::int64_t setLength(SysObjAdaptorSFun* block, int port, bool wholePort) {
    const std::int64_t width = portWidth(block, port);
    // One set serves the whole frame here, so every element of the port belongs to that set.
    if (wholePort || coeffsConstantPerFrame(block)) {
        return width;
    }
    const std::int64_t frameLength = getFrameLength(block);
    // The port holds one set per sample: width 12 with frame length 4 gives 3 coefficients per
    // set. Frame length 0 gives 0 instead of dividing by zero.
    return frameLength > 0 ? width / frameLength : 0;
}

}  // namespace

FilterCoefficientLengths getFilterCoefficientLengths(SysObjAdaptorSFun* block) {
    FilterCoefficientLengths lengths;
    const int type = readFilterMode(block, kParamFilterType);
    if (type == kSos) {
        const VELSimCommon::dspParam sos(block, VELSimCommon::ProductPrefix::dsp, kParamSosMatrix,
                                         dspshared::systemmessagefragment::mapBlkSosMatrix());
        // Sections are counted by the matrix columns; the numerator and denominator fields keep
        // their initial values.
        lengths.sections = sos.getNumberOfColumns();
        return lengths;
    }
    if (coeffsFromDialog(block)) {
        lengths.numerator = VELSimCommon::GetRTPNumElements(block, 1);
        lengths.denominator = type == kIir ? VELSimCommon::GetRTPNumElements(block, 2) : 0;
        return lengths;
    }
    const int structure = readFilterMode(block, kParamStructure);
    // A symmetric or antisymmetric FIR filter takes the full port width as one set, whatever the
    // update rate says.
    const bool symmetric = type == kFir && (structure == kSymmetric || structure == kAntisymmetric);
    lengths.numerator = setLength(block, 1, symmetric);
    lengths.denominator = type == kIir ? setLength(block, 2, false) : 0;
    return lengths;
}

bool isFilterStateComplex(SysObjAdaptorSFun* block) {
    const bool input = VELSimCommon::isInputComplex(block, 0);
    const int structure = readFilterMode(block, kParamStructure);
    // The delay line of these FIR structures holds past input samples, so complex coefficients do
    // not make the state complex.
    if (readFilterMode(block, kParamFilterType) == kFir &&
        (structure == kDirectForm || structure == kSymmetric || structure == kAntisymmetric)) {
        return input;
    }
    // Looking at coefficient source 1 is enough for ports, because checkCoefficientPorts refuses
    // an IIR filter whose two coefficient ports differ in complexity.
    const bool coefficients = coeffsFromDialog(block) ? VELSimCommon::GetRTPIsComplex(block, 1)
                                                      : VELSimCommon::isInputComplex(block, 1);
    return input || coefficients;
}

// isDF1Structure looks at the structure code alone, so the filter type has to be tested as well.
bool usesDf1Layout(SysObjAdaptorSFun* block) {
    const int type = readFilterMode(block, kParamFilterType);
    return isDF1Structure(block) && (type == kIir || type == kSos);
}
