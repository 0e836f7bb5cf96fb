#include "ports/offset_dims.h"

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "params/offset_params.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

bool checkPhaseDims(SysObjAdaptorSFun* block, const ValueShape& p, int64_t R, int64_t C) {
    using namespace comm::system;
    const int64_t n = p.elements();
    if (n <= 1) return true;
    if (R * C == 1) {
        raiseError<phaseFreqOffsetNotScalar>(block);
    } else if (p.rows > 1 && p.cols > 1) {
        if (p.rows == R && p.cols == C) return true;
        raiseError<phaseOffDimsWrong>(block);
    } else if (R == 1) {
        if (n == C) return true;
        raiseError<phaseOffElemNumWrong>(block);
    } else if (C == 1) {
        if (n == R) return true;
        raiseError<phaseOffElemSzWrongP>(block);
    } else {
        if (n == R || n == C) return true;
        raiseError<phaseOffElemRwColWrongP>(block);
    }
    return false;
}

// Raises the port identifier or its dialog twin.
template <class PortMessage, class DialogMessage>
bool refuse(SysObjAdaptorSFun* block, bool fromPort) {
    if (fromPort) {
        raiseError<PortMessage>(block);
    } else {
        raiseError<DialogMessage>(block);
    }
    return false;
}

}  // namespace

bool checkFreqOffsetDims(SysObjAdaptorSFun* block, bool fromPort, bool oneDimensionalPort, int64_t fr, int64_t fc,
                         int64_t R, int64_t C) {
    using namespace comm::system;
    if (R * C == 1) {
        raiseError<phaseFreqOffsetNotScalar>(block);
        return false;
    }
    if (fr > 1 && fc > 1) {
        return (fr == R && fc == C) || refuse<freqOffDimsWrong, freqOffDimsWrongP>(block, fromPort);
    }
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
    const int64_t n = fr * fc;
    if (R == 1) return n == C || refuse<freqOffElemNumWrong, freqOffElemNumWrongP>(block, fromPort);
    if (C == 1) return n == R || refuse<freqOffElemSzWrong, freqOffElemSzWrongP>(block, fromPort);
    return n == R || n == C || refuse<freqOffElemRwColWrong, freqOffElemRwColWrongP>(block, fromPort);
}

void checkOffsetDims(SysObjAdaptorSFun* block) {
    const InputShape in = inputShape(block);
    const ValueShape phase = paramShape(block, kParamPhase);
    if (bsGetErrorStatus(block) != nullptr) return;
    if (!checkPhaseDims(block, phase, in.R, in.C)) return;
    const bool fromPort = freqFromPort(block);
    ValueShape freq;
    if (fromPort) {
        const int* d = bsGetInputPortDimensions(block, 1);
        const int64_t width = bsGetInputPortWidth(block, 1);
        if (d == nullptr || d[0] <= 0 || width <= 0) return;
        freq.rows = d[0];
        freq.cols = width / d[0];
    } else {
        freq = paramShape(block, kParamFreq);
        if (bsGetErrorStatus(block) != nullptr) return;
    }
    if (freq.elements() < 2) return;
    checkFreqOffsetDims(block, fromPort, fromPort && VELSimCommon::isInputUnoriented(block, 1), freq.rows, freq.cols,
                        in.R, in.C);
}
