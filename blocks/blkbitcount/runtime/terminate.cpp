// mdlTerminate: with workspace output, [rate, errors, symbols] goes to the
// base workspace under the name of parameter 5; then the record is
// released. Every buffer and host array is released on every path.
#include <climits>
#include <cstddef>
#include <memory>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "hostutil/hostutil.h"
#include "libyx/yx.h"
#include "libzab/zab.h"
#include "params/error_rate_params.h"
#include "runtime/user_data.h"
#include "velshared/errors.h"

using namespace sysobj;

namespace {

struct ArrayRelease {
    void operator()(yxArray_tag* a) const { yxDestroyArray(a); }
};
using HostArray = std::unique_ptr<yxArray_tag, ArrayRelease>;

struct BufferRelease {
    void operator()(char* p) const { utFree(p); }
};
using NameBuffer = std::unique_ptr<char, BufferRelease>;

struct RecordRelease {
    void operator()(ErrorRateUserData* p) const { VELSimCommon::bnFree(p); }
};

enum class Copy { done, noMemory, unreadable };

// A character array, not empty, copied into a zero-filled buffer of its
// length + 1.
Copy copyName(const yxArray_tag* text, NameBuffer& buffer) {
    if (text == nullptr || !yxIsChar(text)) return Copy::unreadable;
    const std::size_t n = yxGetNumberOfElements(text);
    if (n == 0 || n >= static_cast<std::size_t>(INT_MAX)) return Copy::unreadable;
    buffer.reset(static_cast<char*>(utCalloc(n + 1, 1)));
    if (!buffer) return Copy::noMemory;
    if (yxGetString_700(text, buffer.get(), static_cast<int>(n + 1)) != 0) return Copy::unreadable;
    return Copy::done;
}

bool reportCopy(SysObjAdaptorSFun* block, Copy result) {
    if (result == Copy::noMemory) raiseError<dspshared::system::memoryAllocationFailed>(block);
    if (result == Copy::unreadable) raiseError<comm::system::workSpaceError>(block);
    return result == Copy::done;
}

HostArray resultArray(SysObjAdaptorSFun* block) {
    const int dims[2] = {1, 3};
    HostArray result(yxCreateNumericArray_700(2, dims, yxDOUBLE_CLASS, yxREAL));
    if (!result) return result;
    const double errors = *static_cast<const double*>(bsGetDWork(block, kDWorkErrors));
    const double symbols = *static_cast<const double*>(bsGetDWork(block, kDWorkSymbols));
    double* values = yxGetPr(result.get());
    values[0] = symbols > 0.0 ? errors / symbols : 0.0;
    values[1] = errors;
    values[2] = symbols;
    return result;
}

// The model's destination workspace, asked of the host; it only has to be
// a character array, since the variable always goes to "base".
bool hostAnswersWorkspace(SysObjAdaptorSFun* block) {
    yxArray_tag* answer = nullptr;
    if (zabCallCORVAN(1, &answer, 0, nullptr, "bdroot") != 0) answer = nullptr;
    const HostArray model(answer);
    if (!model || !yxIsChar(model.get())) {
        raiseError<comm::system::workSpaceError>(block);
        return false;
    }
    const HostArray property(yxCreateString("DstWorkSpace"));
    if (!property) {
        raiseError<dspshared::system::memoryAllocationFailed>(block);
        return false;
    }
    yxArray_tag* args[2] = {model.get(), property.get()};
    answer = nullptr;
    if (zabCallCORVAN(1, &answer, 2, args, "simget") != 0) answer = nullptr;
    const HostArray workspace(answer);
    NameBuffer workspaceName;
    return reportCopy(block, copyName(workspace.get(), workspaceName));
}

void writeWorkspace(SysObjAdaptorSFun* block) {
    NameBuffer name;
    if (!reportCopy(block, copyName(bsGetSFcnParam(block, kParamVariableName), name))) return;
    const HostArray result = resultArray(block);
    if (!result) {
        raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;
    }
    if (!hostAnswersWorkspace(block)) return;
    if (zabPutVariable("base", name.get(), result.get()) != 0) {
        raiseError<comm::system::workSpaceTransferError>(block);
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* block) {
    // The record is released on every path, memory that runs out in the
    // host's services included.
    const std::unique_ptr<ErrorRateUserData, RecordRelease> record(static_cast<ErrorRateUserData*>(bsGetUserData(block)));
    bsSetUserData(block, nullptr);
    const int output = readOutputMode(block);
    // Only a run that started (a record exists) has counts to write.
    if (bsGetErrorStatus(block) == nullptr && output == kOutputWorkspace && record != nullptr) writeWorkspace(block);
}
