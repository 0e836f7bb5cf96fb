// mdlSetWorkWidths: what can only be checked once the ports are final, then
// the run-time parameters and the work vectors.
#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "workvectors/registration.h"

using namespace diffeq;
using namespace sysobj;
namespace fragment = dspshared::systemmessagefragment;

namespace {

bool errorPending(SysObjAdaptorSFun* block) {
    return bsGetErrorStatus(block) != nullptr;
}

// Every port of one floating type, or every port fixed point: the filters
// read and write all their buffers in input 0's element size.
bool portTypesAgree(SysObjAdaptorSFun* block) {
    const int inputType = bsGetInputPortDataType(block, 0);
    const bool floating = VELSimCommon::isInputFloat(block, 0);
    auto agrees = [&](int type) {
        return floating ? type == inputType : VELSimCommon::isDataTypeFixpt(block, type);
    };
    for (int port = 1; port < bsGetNumInputPorts(block); ++port) {
        if (!agrees(bsGetInputPortDataType(block, port))) {
            return false;
        }
    }
    return agrees(bsGetOutputPortDataType(block, 0));
}

// The filter-object input format must be the input's.
bool filterObjectInputMatches(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::isInputPortFixpt(block, 0) || !isFilterObjectMode(block) ||
        readFilterMode(block, kParamDfiltInputMode) != 2) {
        return true;
    }
    const std::int64_t wordLength = readInt64Param15(block);
    const std::int64_t fracLength = readIntParam16(block);
    const std::int64_t inputWordLength = VELSimCommon::dspGetInputPortWordLength(block, 0);
    const std::int64_t inputFracLength = VELSimCommon::dspGetInputPortFracLength(block, 0);
    if (inputWordLength != wordLength) {
        raiseParamError<dsp::system::inFltWdLenMismatch>(block, kParamDfiltInputWordLength,
                                                          fragment::mapBlkDfiltInputWordLength(),
                                                          static_cast<int>(wordLength),
                                                          static_cast<int>(inputWordLength));
        return false;
    }
    if (inputFracLength != fracLength) {
        raiseParamError<dsp::system::inFltFraLenMismatch>(block, kParamDfiltInputFracLength,
                                                          fragment::mapBlkDfiltInputFractionLength(),
                                                          static_cast<int>(fracLength),
                                                          static_cast<int>(inputFracLength));
        return false;
    }
    return true;
}

// Coefficient ports: not empty, and a symmetric FIR filter holds one set per
// frame unless the frame is one sample.
bool coefficientPortsUsable(SysObjAdaptorSFun* block) {
    const int type = readFilterMode(block, kParamFilterType);
    const int lastPort = type == kIir ? 2 : 1;
    for (int port = 1; port <= lastPort; ++port) {
        if (bsGetInputPortWidth(block, port) <= 0) {
            VELSimCommon::dspError(block, dsp::system::emptyFilterCoeffs());
            return false;
        }
    }
    const int structure = readFilterMode(block, kParamStructure);
    if (type == kFir && (structure == kSymmetric || structure == kAntisymmetric) && !coeffsConstantPerFrame(block) &&
        getFrameLength(block) > 1) {
        refusePerSampleSymmetricSets(block, getFrameLength(block));
        return false;
    }
    return true;
}

bool complexInitialConditions(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    const VELSimCommon::dspParam ic(block, VELSimCommon::ProductPrefix::dsp, index, field);
    return !errorPending(block) && ic.isComplex();
}

// Raises Message naming the initial-condition parameter when it is complex.
template <class Message>
bool refusedAsComplex(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    if (!complexInitialConditions(block, index, field)) return false;
    if (!errorPending(block)) raiseParamError<Message>(block, index, field);
    return true;
}

// Complex initial conditions need a complex output and complex states.
// States that hold past samples of a real input stay real even when complex
// coefficients make the output complex, and the conversion would drop the
// imaginary part: those of a FIR filter in direct, symmetric or
// antisymmetric form (parameter 10) and the zero states of an IIR filter in
// direct form I on the fixed-point path (parameter 11).
bool initialConditionsFitOutput(SysObjAdaptorSFun* block) {
    using StatesReal = dsp::system::initCondCmplxStatesReal;
    using OutputReal = dspshared::system::initCondCmplxInputReal;
    if (bsGetOutputPortComplexSignal(block, 0) == 1) {
        if (VELSimCommon::isInputComplex(block, 0)) return true;
        const int type = readFilterMode(block, kParamFilterType);
        const int structure = readFilterMode(block, kParamStructure);
        if (type == kFir && (structure == kDirectForm || structure == kSymmetric || structure == kAntisymmetric)) {
            return !refusedAsComplex<StatesReal>(block, kParamInitialConditions, fragment::mapBlkInitialConditions()) &&
                   !errorPending(block);
        }
        if (type == kIir && structure == kDF1 && !canUseFloatFastPath(block, 0)) {
            return !refusedAsComplex<StatesReal>(block, kParamNumInitialConditions,
                                                 fragment::mapBlkNumeratorInitialConditions()) &&
                   !errorPending(block);
        }
        return true;
    }
    if (isDF1Structure(block)) {
        return !refusedAsComplex<OutputReal>(block, kParamNumInitialConditions,
                                             fragment::mapBlkNumeratorInitialConditions()) &&
               !refusedAsComplex<OutputReal>(block, kParamDenInitialConditions,
                                             fragment::mapBlkDenominatorInitialConditions()) &&
               !errorPending(block);
    }
    return !refusedAsComplex<OutputReal>(block, kParamInitialConditions, fragment::mapBlkInitialConditions()) &&
           !errorPending(block);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    if (!portTypesAgree(block)) {
        refusePortTypeMix(block);
        return;
    }
    if (readIntParam13(block) == 3 && bsGetInputPortFrameData(block, 0) != 1 &&
        !VELSimCommon::isInputScalar(block, 0)) {
        bsSetWarnForFrameUpgrade(block);
    }
    if (!filterObjectInputMatches(block)) {
        return;
    }
    if (readFilterMode(block, kParamCoeffSource) == kCoeffsFromPorts) {
        checkCoefficientPorts(block);
        if (errorPending(block) || !coefficientPortsUsable(block)) {
            return;
        }
    }
    if (!initialConditionsFitOutput(block)) {
        return;
    }
    registerFilterRunTimeParams(block);
    if (errorPending(block)) {
        return;
    }
    registerFilterWorkVectors(block);
    bsSupportsMultipleExecInstances(block, true);
}
