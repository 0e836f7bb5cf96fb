// Parameter registration and the popup and check-box validity tests.
#include <cmath>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "messages/host_system.h"
#include "messages/velshared_system.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace VELSimCommon {
namespace {

// The parameter as a real, finite scalar of a numeric or logical class.
bool realFiniteScalar(SysObjAdaptorSFun* block, int idx, double& value) {
    if (idx < 0 || idx >= sysobj::bsGetSFcnParamsCount(block)) return false;
    const yxArray_tag* a = sysobj::bsGetSFcnParam(block, idx);
    if (!a || !(yxIsNumeric(a) || yxIsLogical(a)) || yxGetNumberOfElements(a) != 1) return false;
    if (yxIsComplex(a)) return false;
    value = yxGetRealElementAsDouble(a, 0);
    return std::isfinite(value);
}

}  // namespace

bool registerSFunctionParams(SysObjAdaptorSFun* block, int n) {
    sysobj::bsSetNumSFcnParams(block, n);
    const int passed = sysobj::bsGetSFcnParamsCount(block);
    if (passed == n) return true;
    dspError(block, host::system::paramCountMismatch(n, passed));
    return false;
}

bool dspIsPopupParamValid(SysObjAdaptorSFun* block, int idx, int lo, int hi) {
    double v = 0.0;
    if (realFiniteScalar(block, idx, v) && std::trunc(v) == v && v >= lo && v <= hi) return true;
    dspError(block, velshared::system::popupParamInvalid(idx, lo, hi));
    return false;
}

bool dspIsCheckboxParamValid(SysObjAdaptorSFun* block, int idx) {
    double v = 0.0;
    if (realFiniteScalar(block, idx, v) && (v == 0.0 || v == 1.0)) return true;
    dspError(block, velshared::system::checkboxParamInvalid(idx));
    return false;
}

}  // namespace VELSimCommon
