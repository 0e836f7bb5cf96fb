// The host's calling interface for host-callable functions, its error exit,
// calls back into the host, and the host workspace.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "libyx/yx.h"

// Entry point every deliverable exports; results go to plhs[0..].
extern "C" {
typedef void (*zabFunctionFcn)(std::int32_t nlhs, yxArray_tag* plhs[], std::int32_t nrhs, const yxArray_tag* prhs[]);
}

// Ends the current host-callable call with an error; never returns.
[[noreturn]] void zabErrMsgIdAndTxt(const char* id, const char* text);

// Calls a host function by name. Returns 0 on success; on failure returns
// nonzero and leaves plhs[0] null.
int zabCallCORVAN(int nlhs, yxArray_tag* plhs[], int nrhs, yxArray_tag* prhs[], const char* name);

// Copies value into the named workspace ("base", "caller"...). 0 on success;
// nonzero, writing nothing, when the host's write guard refuses the name.
int zabPutVariable(const char* workspace, const char* name, const yxArray_tag* value);

namespace zab {

// What zabErrMsgIdAndTxt throws to the call driver.
class CallError : public std::runtime_error {
public:
    CallError(std::string id, std::string text);
    ~CallError() override;
    const std::string& id() const { return id_; }
    const std::string& text() const { return text_; }

private:
    std::string id_;
    std::string text_;
};

// A host function reachable through zabCallCORVAN: returns 0 on success.
using HostFunction = std::function<int(int nlhs, yxArray_tag* plhs[], int nrhs, yxArray_tag* prhs[])>;
void registerHostFunction(const std::string& name, HostFunction fn);
void unregisterHostFunction(const std::string& name);

// The host's say on workspace writes: while a guard is set, zabPutVariable
// asks it first and writes nothing when it answers false. Sets the guard
// (an empty function: none) and returns the one it replaces.
using WriteGuard = std::function<bool(const std::string& workspace, const std::string& name)>;
WriteGuard setWriteGuard(WriteGuard guard);

// The workspaces written by zabPutVariable. Tests and the simulator read them.
const yxArray_tag* getVariable(const std::string& workspace, const std::string& name);
// The names of the variables of a workspace, in alphabetical order.
std::vector<std::string> variableNames(const std::string& workspace);
void clearWorkspaces();

}  // namespace zab
