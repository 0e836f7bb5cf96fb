/*
 * Sets and reads port dimensions, and refuses port sizes or sample times that a block cannot work
 * with. The refuse functions return true once they have raised an error, so a caller stops on
 * true, and they raise at most one error per call. The sample time tests rely on special periods:
 * 0, infinity and negative values are not ordinary steps.
 */
#include "foundation/port_helpers.h"

#include <cmath>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"

int setInputPortDims(SysObjAdaptorSFun* block, int port, int numDims, int rows, int cols) {
    // A one-dimensional port takes rows as its length, and cols is ignored.
    if (numDims == 1) {
        return sysobj::bsSetInputPortVectorDimension(block, port, rows);
    }
    return sysobj::bsSetInputPortMatrixDimensions(block, port, rows, cols);
}

int setOutputPortDims(SysObjAdaptorSFun* block, int port, int numDims, int rows, int cols) {
    if (numDims == 1) {
        return sysobj::bsSetOutputPortVectorDimension(block, port, rows);
    }
    return sysobj::bsSetOutputPortMatrixDimensions(block, port, rows, cols);
}

bool isInputPortVarSize(SysObjAdaptorSFun* block, int port) {
    return sysobj::bsGetInputPortDimensionsMode(block, port) == VARIABLE_DIMS_MODE;
}

bool isOutputPortVarSize(SysObjAdaptorSFun* block, int port) {
    return sysobj::bsGetOutputPortDimensionsMode(block, port) == VARIABLE_DIMS_MODE;
}

// On false the proposal is left untouched. Only the first two dimensions are copied: 3x4x2 gives
// rows 3 and cols 4 with numDims 3, so the caller must still look at numDims. A vector of 5 gives
// rows 5 and cols 1.
bool readDimsProposal(const DimsInfo_tag* dims, DimsProposal& proposal) {
    if (dims == nullptr || dims->numDims < 1 || dims->dims == nullptr) {
        return false;
    }
    proposal.numDims = dims->numDims;
    proposal.rows = dims->dims[0];
    proposal.cols = dims->numDims >= 2 ? dims->dims[1] : 1;
    proposal.width = dims->width;
    return true;
}

namespace {

const char* sideName(PortSide side) { return side == PortSide::input ? "input" : "output"; }

}  // namespace

bool refuseNonDiscretePeriod(SysObjAdaptorSFun* block, double period) {
    // Negative periods pass here; refuseRateWithoutTimeStep refuses them too.
    if (period != 0.0 && !std::isinf(period)) return false;
    raiseError<dspshared::system::sampTimeNotDiscreteNonConst>(block);
    return true;
}

bool refusePortRatesNotDiscreteOrOffset(SysObjAdaptorSFun* block) {
    using namespace sysobj;
    const int inputs = bsGetNumInputPorts(block);
    const int ports = inputs + bsGetNumOutputPorts(block);
    // Numbers inputs and outputs in one run: with 2 inputs, k = 2 is output 0.
    const auto period = [&](int k) {
        return k < inputs ? bsGetInputPortSampleTime(block, k) : bsGetOutputPortSampleTime(block, k - inputs);
    };
    const auto offset = [&](int k) {
        return k < inputs ? bsGetInputPortOffsetTime(block, k) : bsGetOutputPortOffsetTime(block, k - inputs);
    };
    // All periods are tested before the first offset, so a zero period on the last port is
    // reported ahead of an offset on the first.
    for (int k = 0; k < ports; ++k) {
        if (period(k) == 0.0) {
            raiseError<dspshared::system::sampleTimeNotDiscrete>(block);
            return true;
        }
    }
    for (int k = 0; k < ports; ++k) {
        // A nonzero offset is accepted when period and offset together mark a triggered or
        // asynchronous rate.
        if (offset(k) != 0.0 && !bsSampleAndOffsetAreTriggeredOrAsync(period(k), offset(k))) {
            raiseError<dspshared::system::sampleTimeOffsetNotZero>(block);
            return true;
        }
    }
    return false;
}

RateKind rateKindOf(double period) {
    // Tested first, so negative infinity counts as triggered and not as constant.
    if (period < 0.0 || std::isnan(period)) return RateKind::triggered;
    if (period == 0.0) return RateKind::everyBaseStep;
    if (std::isinf(period)) return RateKind::constant;
    return RateKind::periodic;
}

bool refuseRateWithoutTimeStep(SysObjAdaptorSFun* block, double period) {
    switch (rateKindOf(period)) {
        case RateKind::periodic: return false;
        case RateKind::triggered: raiseError<comm::system::triggSampTimeNotAllowed>(block); return true;
        case RateKind::constant:
        case RateKind::everyBaseStep: raiseError<dspshared::system::sampTimeNotDiscreteNonConst>(block); return true;
    }
    return false;
}

bool refuseMoreThan2D(SysObjAdaptorSFun* block, PortSide side, int port, const DimsInfo_tag* dims) {
    // Null dimensions are not refused, nor is a negative numDims.
    if (dims == nullptr || dims->numDims <= 2) return false;
    raiseError<dspshared::system::portMoreThan2D>(block, sideName(side), port);
    return true;
}

bool refuseVariableSizeInputs(SysObjAdaptorSFun* block) {
    const int ports = sysobj::bsGetNumInputPorts(block);
    for (int port = 0; port < ports; ++port) {
        // Only the first variable-size input is reported.
        if (!isInputPortVarSize(block, port)) continue;
        raiseError<dspshared::system::portVarSizeNotSupported>(block, sideName(PortSide::input), port);
        return true;
    }
    return false;
}
