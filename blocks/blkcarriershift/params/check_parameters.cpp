// mdlCheckParameters: the check box, real and finite phase and frequency
// values, no empty value, and phase beside frequency from the dialog.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "params/offset_params.h"
#include "velshared/checkers.h"
#include "velshared/params.h"

using namespace sysobj;

namespace {

// A real value of any shape, with at least one element: every shape rule
// divides an element count by a row count. An infinite phase or frequency
// would make the rotation (or every accumulated phase after the first
// sample) NaN, so both must be finite.
template <class EmptyMessage>
bool realAndNotEmpty(SysObjAdaptorSFun* block, int index) {
    VELSimCommon::dspParamCheckerID checker = initRealParamChecker(VELSimCommon::ProductPrefix::comm);
    checker.setValueRule(2);
    if (!checker.check(block, index, paramFragment(index), VELSimCommon::PARAM_ERROR_REPORT, 0)) return false;
    const yxArray_tag* value = bsGetSFcnParam(block, index);
    if (value == nullptr || yxGetNumberOfElements(value) == 0) {
        raiseParamError<EmptyMessage>(block, index, paramFragment(index));
        return false;
    }
    return true;
}

bool isMatrix(const ValueShape& s) { return s.rows > 1 && s.cols > 1; }

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::dspIsCheckboxParamValid(block, kParamFromPort, "Frequency offset from a port")) return;
    if (!realAndNotEmpty<comm::system::phaseOffEmpty>(block, kParamPhase)) return;
    if (freqFromPort(block)) return;
    if (!realAndNotEmpty<comm::system::freqOffEmpty>(block, kParamFreq)) return;
    if (bsGetSimMode(block) == 1) return;
    const ValueShape phase = paramShape(block, kParamPhase);
    const ValueShape freq = paramShape(block, kParamFreq);
    if (bsGetErrorStatus(block) != nullptr) return;
    if (phase.elements() == 1 || freq.elements() == 1) return;
    if (isMatrix(phase) && isMatrix(freq)) {
        if (phase.rows != freq.rows || phase.cols != freq.cols) {
            raiseErrorWithValues<comm::system::phaseFreqMatDimsDiffer>(
                block, shapeText(kParamPhase, phase) + ", " + shapeText(kParamFreq, freq),
                VELSimCommon::dspParamField(kParamPhase, paramFragment(kParamPhase)),
                VELSimCommon::dspParamField(kParamFreq, paramFragment(kParamFreq)));
        }
    } else if (!isMatrix(phase) && !isMatrix(freq) && phase.elements() != freq.elements()) {
        raiseErrorWithValues<comm::system::phaseFreqVecLensDiffer>(
            block, paramValuesText(block, {kParamPhase, kParamFreq}),
            VELSimCommon::dspParamField(kParamPhase, paramFragment(kParamPhase)),
            VELSimCommon::dspParamField(kParamFreq, paramFragment(kParamFreq)));
    }
}
