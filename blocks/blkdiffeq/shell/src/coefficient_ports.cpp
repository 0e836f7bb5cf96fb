// Checks of the coefficient input ports (coefficients from ports), run once
// the port attributes are final.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace diffeq;

namespace {

// Rows and columns of input `port`; a missing second dimension counts as 1.
struct PortShape {
    std::int64_t rows = 0;
    std::int64_t cols = 0;
    std::int64_t width = 0;
};

PortShape shapeOf(SysObjAdaptorSFun* block, int port) {
    PortShape shape;
    const int numDims = sysobj::bsGetInputPortNumDimensions(block, port);
    const int* dims = sysobj::bsGetInputPortDimensions(block, port);
    if (numDims >= 1 && dims != nullptr) {
        shape.rows = dims[0];
        shape.cols = numDims >= 2 ? dims[1] : 1;
    }
    shape.width = sysobj::bsGetInputPortWidth(block, port);
    return shape;
}

// One coefficient set per sample: the port holds frameLength sets, one per
// column of a frame-based matrix.
bool perSampleSetsFit(SysObjAdaptorSFun* block, int port, std::int64_t frameLength) {
    const PortShape shape = shapeOf(block, port);
    if (frameLength <= 0 || shape.width % frameLength != 0) {
        VELSimCommon::dspError(block, dsp::system::numCoefsNotMultiple());
        return false;
    }
    const bool frameBased = isPortFrameBased(block, port);
    const std::int64_t columns = frameBased ? shape.cols : shape.width;
    if (frameBased && shape.rows > 1 && columns > 1 && columns != frameLength) {
        VELSimCommon::dspError(block, dsp::system::coefMatrixWrongRows());
        return false;
    }
    return true;
}

}  // namespace

void checkCoefficientPorts(SysObjAdaptorSFun* block) {
    const bool iir = readFilterMode(block, kParamFilterType) == kIir;
    if (iir && VELSimCommon::isInputComplex(block, 1) != VELSimCommon::isInputComplex(block, 2)) {
        VELSimCommon::dspError(block, dsp::system::numDenomCplxtyDiffer());
        return;
    }
    if (coeffsConstantPerFrame(block)) {
        if (VELSimCommon::isInputFullMatrix(block, 1) || (iir && VELSimCommon::isInputFullMatrix(block, 2))) {
            VELSimCommon::dspError(block, dsp::system::coefMtxNotAllowForUpdateRt());
        }
        return;
    }
    const std::int64_t frameLength = getFrameLength(block);
    if (!perSampleSetsFit(block, 1, frameLength)) {
        return;
    }
    if (iir) {
        perSampleSetsFit(block, 2, frameLength);
    }
}
