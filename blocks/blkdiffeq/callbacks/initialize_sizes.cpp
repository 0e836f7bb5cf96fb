// mdlInitializeSizes: 51 dialog parameters with the coefficients of the
// chosen filter tunable, the signal input and, with coefficients from ports,
// one or two coefficient inputs, one output, one sample time, no user data.
#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/callback_export.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace diffeq;
using namespace sysobj;

namespace {

constexpr unsigned kFilterOptions = 0x21280022u;

// With dialog coefficients the coefficient parameters of the chosen filter
// are tunable; every other parameter never is.
void setTunability(SysObjAdaptorSFun* block, int numParams) {
    // With coefficients from ports this is false, and every parameter is set non-tunable.
    const bool dialog = coeffsFromDialog(block);
    const int type = readFilterMode(block, kParamFilterType);
    const int structure = readFilterMode(block, kParamStructure);
    for (int i = 0; i < numParams; ++i) {
        bool tunable = false;
        if (dialog) {
            // The order of the tests matters: second-order sections are settled by type alone,
            // whatever the structure parameter holds, and the lattice test then comes before the
            // all-pole one, so an all-pole lattice exposes its reflection coefficients and not a
            // denominator.
            if (type == kSos) {
                tunable = i == kParamSosMatrix || i == kParamScaleValues;
            } else if (structure == kLattice) {
                tunable = i == kParamReflection;
            } else if (type == kAllPole) {
                tunable = i == kParamDenominator;
            } else {
                tunable = i == kParamNumerator || (i == kParamDenominator && type == kIir);
            }
        }
        bsSetSFcnParamTunable(block, i, tunable ? 1 : 0);
    }
}

// The signal input is always port 0. An IIR filter with coefficients from ports adds two more,
// giving 3; other filter types add one, giving 2.
int numInputPorts(SysObjAdaptorSFun* block) {
    if (readFilterMode(block, kParamCoeffSource) != kCoeffsFromPorts) {
        return 1;
    }
    return readFilterMode(block, kParamFilterType) == kIir ? 3 : 2;
}

bool declareOutput(SysObjAdaptorSFun* block) {
    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return false;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortOptimOpts(block, 0, 2);
    bsSetOutputPortDataType(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, -1);
    return true;
}

// Signal and coefficient ports get identical settings. The port count is set first because the
// settings in the loop address ports by index.
bool declareInputs(SysObjAdaptorSFun* block) {
    const int n = numInputPorts(block);
    if (!bsSetNumInputPorts(block, n)) {
        return false;
    }
    for (int port = 0; port < n; ++port) {
        if (!bsSetInputPortDimensionInfo(block, port, getDefaultDimensionInfo())) {
            return false;
        }
        bsSetInputPortFrameData(block, port, -1);
        bsSetInputPortComplexSignal(block, port, -1);
        bsSetInputPortDataType(block, port, -1);
        bsSetInputPortRequiredContiguous(block, port, 1);
        // Direct feedthrough tells the host that the output step reads the current input, so the
        // block driving it must run first.
        bsSetInputPortDirectFeedThrough(block, port, 1);
        // The host may not place the output in an input's buffer, so writing output samples leaves
        // the inputs intact.
        bsSetInputPortOverWritable(block, port, false);
        bsSetInputPortOptimOpts(block, port, 2);
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumFilterParams)) {
        return;
    }
    const int numParams = bsGetSFcnParamsCount(block);
    bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
    bsSetSimStateCompliance(block, 1);
    setTunability(block, numParams);
    // The output is declared first; if that fails, the inputs are not declared and the remaining
    // setup is skipped.
    if (!declareOutput(block) || !declareInputs(block)) {
        return;
    }
    bsSetNumSampleTimes(block, 1);
    // buildFilterObject builds only when the user data is null, and mdlOutputs skips a null
    // object, so null marks a filter not yet built.
    bsSetUserData(block, nullptr);
    bsSetModelReferenceNormalModeSupport(block, 2);
    bsSetORVCG(block, true);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetOptions(block, kFilterOptions);
}
