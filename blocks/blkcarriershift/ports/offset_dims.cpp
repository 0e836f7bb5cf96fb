/*
 * Judges the phase and then the frequency against the R x C of input 0 and raises an error for the
 * first mismatch. checkOffsetDims gathers the shapes and drops single values, which fit any input;
 * the two checkers then apply the matrix, row, column and vector rules. The shapes accepted here
 * are the ones the layout classification can spread over the input without reading past the
 * values.
 */
#include "ports/offset_dims.h"

#include <string>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "params/offset_params.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

// The offset's shape against input 0's: "parameter 0 is 1x5, input 0 is 3x4".
std::string shapesText(int index, const ValueShape& p, int64_t R, int64_t C) {
    return shapeText(index, p) + ", input 0 is " + std::to_string(R) + "x" + std::to_string(C);
}

// A dialog offset refused against input 0, named by its parameter.
template <class Message>
void refuseParam(SysObjAdaptorSFun* block, int index, const ValueShape& p, int64_t R, int64_t C) {
    raiseErrorWithValues<Message>(block, shapesText(index, p, R, C),
                                  VELSimCommon::dspParamField(index, paramFragment(index)));
}

// Returns true when the phase fits; each refusing branch raises its own message and falls through
// to the final return false.
bool checkPhaseDims(SysObjAdaptorSFun* block, const ValueShape& p, int64_t R, int64_t C) {
    using namespace comm::system;
    const int64_t n = p.elements();
    if (n <= 1) return true;
    if (R * C == 1) {
        refuseParam<phaseFreqOffsetNotScalar>(block, kParamPhase, p, R, C);
    } else if (p.rows > 1 && p.cols > 1) {
        // Both dimensions must agree, not just the count: a 2x6 phase has the 12 elements of a 3x4
        // input but is refused.
        if (p.rows == R && p.cols == C) return true;
        refuseParam<phaseOffDimsWrong>(block, kParamPhase, p, R, C);
    } else if (R == 1) {
        if (n == C) return true;
        refuseParam<phaseOffElemNumWrong>(block, kParamPhase, p, R, C);
    } else if (C == 1) {
        if (n == R) return true;
        refuseParam<phaseOffElemSzWrongP>(block, kParamPhase, p, R, C);
    } else {
        // Either length will do, whatever the orientation: for a 4x3 input, 4 values go one per
        // row and 3 values one per channel.
        if (n == R || n == C) return true;
        refuseParam<phaseOffElemRwColWrongP>(block, kParamPhase, p, R, C);
    }
    return false;
}

// Raises the port identifier or its dialog twin (which names parameter 2).
template <class PortMessage, class DialogMessage>
bool refuse(SysObjAdaptorSFun* block, bool fromPort, const ValueShape& f, int64_t R, int64_t C) {
    if (fromPort) {
        raiseError<PortMessage>(block);
    } else {
        refuseParam<DialogMessage>(block, kParamFreq, f, R, C);
    }
    return false;
}

}  // namespace

// Expects at least two frequency elements, since a 1x1 frequency would be refused by the first
// test below.
bool checkFreqOffsetDims(SysObjAdaptorSFun* block, bool fromPort, bool oneDimensionalPort, int64_t fr, int64_t fc,
                         int64_t R, int64_t C) {
    using namespace comm::system;
    ValueShape f;
    f.rows = fr;
    f.cols = fc;
    if (R * C == 1) {
        if (fromPort) {
            raiseErrorWithValues<phaseFreqOffsetNotScalar>(
                block, "input 1 is " + std::to_string(fr) + "x" + std::to_string(fc), std::string("input 1"));
        } else {
            refuseParam<phaseFreqOffsetNotScalar>(block, kParamFreq, f, R, C);
        }
        return false;
    }
    if (fr > 1 && fc > 1) {
        return (fr == R && fc == C) || refuse<freqOffDimsWrong, freqOffDimsWrongP>(block, fromPort, f, R, C);
    }
    // A two-dimensional port keeps its orientation, so a column must match R and a row must match
    // C. Against a 4x3 input a 3x1 port is refused, while a one-dimensional port of 3 values
    // passes as one per channel.
    if (fromPort && !oneDimensionalPort) {
        if (fr > 1) {
            if (fr == R) return true;
            raiseError<freqOffRowsWrong>(block);
            return false;
        }
        if (fc == C) return true;
        raiseError<freqOffColsWrong>(block);
        return false;
    }
    // Dialog vectors and one-dimensional ports are judged by length alone.
    const int64_t n = fr * fc;
    if (R == 1) return n == C || refuse<freqOffElemNumWrong, freqOffElemNumWrongP>(block, fromPort, f, R, C);
    if (C == 1) return n == R || refuse<freqOffElemSzWrong, freqOffElemSzWrongP>(block, fromPort, f, R, C);
    return n == R || n == C || refuse<freqOffElemRwColWrong, freqOffElemRwColWrongP>(block, fromPort, f, R, C);
}

void checkOffsetDims(SysObjAdaptorSFun* block) {
    const InputShape in = inputShape(block);
    const ValueShape phase = paramShape(block, kParamPhase);
    if (bsGetErrorStatus(block) != nullptr) return;
    // Stops here so that a frequency error does not follow a phase error already raised.
    if (!checkPhaseDims(block, phase, in.R, in.C)) return;
    const bool fromPort = freqFromPort(block);
    ValueShape freq;
    if (fromPort) {
        const int* d = bsGetInputPortDimensions(block, 1);
        const int64_t width = bsGetInputPortWidth(block, 1);
        // Without usable dimensions there is nothing to judge, and d[0] is about to be a divisor.
        if (d == nullptr || d[0] <= 0 || width <= 0) return;
        freq.rows = d[0];
        freq.cols = width / d[0];
    } else {
        freq = paramShape(block, kParamFreq);
        if (bsGetErrorStatus(block) != nullptr) return;
    }
    // One value applies to the whole input, and checkFreqOffsetDims relies on this filter.
    if (freq.elements() < 2) return;
    checkFreqOffsetDims(block, fromPort, fromPort && VELSimCommon::isInputUnoriented(block, 1), freq.rows, freq.cols,
                        in.R, in.C);
}
