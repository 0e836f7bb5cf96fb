// Dialog parameters.
#include <new>

#include "callbackbridge/bs.h"
#include "internal.h"

namespace sysobj {

using host::detail::hostError;

// Gives access to the dialog parameters and runs the block's own check of them. The declared count
// and the number of parameters present are kept separately, and index checks use the latter.
const yxArray_tag* bsGetSFcnParam(SysObjAdaptorSFun* S, int i) {
    if (!S || i < 0 || static_cast<std::size_t>(i) >= S->params.size()) {
        if (S)
            hostError(S, "paramIndexOutOfRange", {std::to_string(i)},
                      "Dialog parameter " + std::to_string(i) + " does not exist.");
        return nullptr;
    }
    return S->params[static_cast<std::size_t>(i)];
}

void bsSetSFcnParamTunable(SysObjAdaptorSFun* S, int i, int tunable) {
    if (!S || i < 0 || i >= 100000) return;
    // Flags may arrive before the count is declared, so the vector grows as needed: index 4 on a
    // vector of 2 makes it 5 long, with 0 in the gap.
    if (static_cast<std::size_t>(i) >= S->tunable.size()) S->tunable.resize(static_cast<std::size_t>(i) + 1, 0);
    S->tunable[static_cast<std::size_t>(i)] = tunable ? 1 : 0;
}

void bsSetNumSFcnParams(SysObjAdaptorSFun* S, int n) {
    if (!S) return;
    S->declaredParamCount = n;
    // Only grows, so flags set earlier survive.
    if (n >= 0 && n < 100000 && S->tunable.size() < static_cast<std::size_t>(n))
        S->tunable.resize(static_cast<std::size_t>(n), 0);
}

int bsGetNumSFcnParams(SysObjAdaptorSFun* S) { return S ? S->declaredParamCount : 0; }

int bsGetSFcnParamsCount(SysObjAdaptorSFun* S) { return S ? static_cast<int>(S->params.size()) : 0; }

namespace {
// Stands in when no check is registered, so bsGetmdlCheckParameters does not return null.
void noCheck(SysObjAdaptorSFun*) {}
}  // namespace

void* bsGetmdlCheckParameters(SysObjAdaptorSFun* S) {
    BlockFcn fn = S && S->checkParametersFcn ? S->checkParametersFcn : &noCheck;
    return reinterpret_cast<void*>(fn);
}

void sfcnCheckParameters(SysObjAdaptorSFun* S) {
    if (!S || !S->checkParametersFcn) return;
    const std::string outer = S->currentCallback;
    // Messages recorded during the check carry this callback name.
    S->currentCallback = "mdlCheckParameters";
    try {
        S->checkParametersFcn(S);
    } catch (const std::bad_alloc&) {
        // Restored before the rethrow, since the last line of the function is not reached on this
        // path.
        S->currentCallback = outer;
        throw;  // memory that ran out: the host's callback guard says so
    } catch (...) {
        // Recorded before the outer name is restored, so the error belongs to mdlCheckParameters.
        hostError(S, "callbackThrew", {"mdlCheckParameters"}, "mdlCheckParameters ended with an exception.");
    }
    S->currentCallback = outer;
}

}  // namespace sysobj
