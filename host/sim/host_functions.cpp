// The host functions a model answers through zabCallCORVAN.
#include "internal.h"
#include "libzab/zab.h"

namespace sim::detail {

// The name is the part after the prefix: "sinkWriteFailed" is recorded as
// host:system:sinkWriteFailed.
void hostError(SysObjAdaptorSFun* S, const std::string& name, std::vector<std::string> args, std::string text) {
    sysobj::host::recordError(S, {"host:system:" + name, std::move(args), std::move(text)});
}

// Both functions capture their string by value, so they stay valid after the caller's strings are
// gone. Each returns 0 with plhs[0] set, or 1 for a call it does not answer or a string it could
// not create.
void registerModelFunctions(const std::string& modelName, const std::string& dstWorkspace) {
    zab::registerHostFunction("bdroot", [modelName](int nlhs, yxArray_tag* plhs[], int nrhs, yxArray_tag*[]) {
        if (nlhs < 1 || nrhs != 0) return 1;
        plhs[0] = yxCreateString(modelName.c_str());
        return plhs[0] ? 0 : 1;
    });
    zab::registerHostFunction("simget", [dstWorkspace](int nlhs, yxArray_tag* plhs[], int nrhs, yxArray_tag* prhs[]) {
        if (nlhs < 1 || nrhs != 2 || !prhs[0] || !prhs[1] || !yxIsChar(prhs[0]) || !yxIsChar(prhs[1])) return 1;
        // The property name must match exactly, case included; the first argument need only be
        // text, and its content is not looked at.
        if (yxGetStdString(prhs[1]) != "DstWorkSpace") return 1;
        plhs[0] = yxCreateString(dstWorkspace.c_str());
        return plhs[0] ? 0 : 1;
    });
}

}  // namespace sim::detail
