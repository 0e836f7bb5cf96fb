/*
 * Keeps process-wide tables of host functions and workspace variables together with one write
 * guard, and serves calls and variable writes against them. A single mutex covers all three and is
 * held just while they are read or changed; called functions and the guard run without it, so they
 * may use this interface themselves. zabCallCORVAN and zabPutVariable turn exceptions into the
 * return code 1 and note a std::bad_alloc as a memory shortfall. zabErrMsgIdAndTxt goes the other
 * way and throws, which ends the host function that calls it.
 */
#include "libzab/zab.h"

#include "hostutil/FaultInjection.h"
#include "hostutil/memory_shortfall.h"
#include "libyx/yx.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <new>

namespace zab {

CallError::CallError(std::string id, std::string text)
    : std::runtime_error(id + ": " + text), id_(std::move(id)), text_(std::move(text)) {}

CallError::~CallError() = default;

namespace {
// Uses plain delete to match the new in zabPutVariable.
struct ArrayDeleter {
    void operator()(yxArray_tag* a) const { delete a; }
};
using OwnedArray = std::unique_ptr<yxArray_tag, ArrayDeleter>;

// A static inside a function, like the tables below, is built on first use, so registration works
// even from static initialisers of other files.
std::mutex& lock() {
    static std::mutex m;
    return m;
}

std::map<std::string, HostFunction>& functions();

// One real double scalar in, one out.
HostFunction scalarFunction(double (*f)(double)) {
    return [f](int nlhs, yxArray_tag* plhs[], int nrhs, yxArray_tag* prhs[]) {
        // The count is tested first, so prhs[0] is read only when there is exactly one argument.
        if (nrhs != 1 || !prhs[0] || !yxIsDouble(prhs[0]) || yxIsComplex(prhs[0]) ||
            yxGetNumberOfElements(prhs[0]) != 1)
            return 1;
        plhs[0] = yxCreateDoubleScalar(f(yxGetScalar(prhs[0])));
        return plhs[0] ? 0 : 1;
    };
}

std::map<std::string, HostFunction>& functions() {
    static std::map<std::string, HostFunction> table = {
        {"sin", scalarFunction([](double x) { return std::sin(x); })},
        {"cos", scalarFunction([](double x) { return std::cos(x); })},
        {"sqrt", scalarFunction([](double x) { return std::sqrt(x); })},
    };
    return table;
}

WriteGuard& writeGuard() {
    static WriteGuard guard;
    return guard;
}

std::map<std::string, std::map<std::string, OwnedArray>>& workspaces() {
    static std::map<std::string, std::map<std::string, OwnedArray>> ws;
    return ws;
}
}  // namespace

WriteGuard setWriteGuard(WriteGuard guard) {
    std::lock_guard<std::mutex> g(lock());
    // The swap leaves the previous guard in the argument, which is returned so that a caller can
    // put it back later.
    std::swap(writeGuard(), guard);
    return guard;
}

void registerHostFunction(const std::string& name, HostFunction fn) {
    std::lock_guard<std::mutex> g(lock());
    functions()[name] = std::move(fn);
}

void unregisterHostFunction(const std::string& name) {
    std::lock_guard<std::mutex> g(lock());
    functions().erase(name);
}

// The array still belongs to the workspace and the lock ends with the call, so the pointer holds
// only until the variable is put again or the workspaces are cleared.
const yxArray_tag* getVariable(const std::string& workspace, const std::string& name) {
    std::lock_guard<std::mutex> g(lock());
    auto ws = workspaces().find(workspace);
    if (ws == workspaces().end()) return nullptr;
    auto v = ws->second.find(name);
    return v == ws->second.end() ? nullptr : v->second.get();
}

std::vector<std::string> variableNames(const std::string& workspace) {
    std::lock_guard<std::mutex> g(lock());
    std::vector<std::string> names;
    // find, not [], so that asking about an unknown workspace does not create it. The names come
    // out in the sorted order of the map.
    const auto ws = workspaces().find(workspace);
    if (ws != workspaces().end())
        for (const auto& entry : ws->second) names.push_back(entry.first);
    return names;
}

void clearWorkspaces() {
    std::lock_guard<std::mutex> g(lock());
    workspaces().clear();
}

}  // namespace zab

void zabErrMsgIdAndTxt(const char* id, const char* text) {
    throw zab::CallError(id ? id : "", text ? text : "");
}

int zabCallCORVAN(int nlhs, yxArray_tag* plhs[], int nrhs, yxArray_tag* prhs[], const char* name) {
    // Cleared before anything can fail, so that dropResult does not release a leftover pointer of
    // the caller's.
    if (plhs && nlhs > 0) plhs[0] = nullptr;
    if (!name || !plhs || nlhs < 1) return 1;
    // a failing host function may have set a result already: it is
    // released here, since the caller takes none on failure
    const auto dropResult = [&] {
        yxDestroyArray(plhs[0]);
        plhs[0] = nullptr;
    };
    try {
        zab::HostFunction fn;
        {
            std::lock_guard<std::mutex> g(zab::lock());
            auto it = zab::functions().find(name);
            if (it == zab::functions().end()) return 1;
            // The call runs on a copy, with the lock released: the function can register,
            // unregister or call others without deadlock, and removing its own entry does not
            // destroy it while it runs.
            fn = it->second;
        }
        const int rc = fn(nlhs, plhs, nrhs, prhs);
        if (rc != 0) dropResult();
        return rc;
    } catch (const std::bad_alloc&) {
        hostutil::noteMemoryShortfall();
        dropResult();
        return 1;
    } catch (...) {
        dropResult();
        return 1;
    }
}

int zabPutVariable(const char* workspace, const char* name, const yxArray_tag* value) {
    if (hostutil::faults::injectFailure(hostutil::faults::Service::workspaceWrite)) return 1;
    if (!workspace || !name || !*name || !value) return 1;
    // Copied under the lock and called outside it. No guard means that writes are allowed; a guard
    // that returns false or throws refuses the write.
    zab::WriteGuard guard;
    {
        std::lock_guard<std::mutex> g(zab::lock());
        guard = zab::writeGuard();
    }
    try {
        if (guard && !guard(workspace, name)) return 1;
    } catch (const std::bad_alloc&) {
        hostutil::noteMemoryShortfall();
        return 1;
    } catch (...) {
        return 1;
    }
    zab::OwnedArray copy;
    try {
        // The copy is made before the lock is taken, and the caller keeps its own array. Storing
        // it creates the workspace if needed and deletes the former value of that name.
        copy.reset(new yxArray_tag(*value));
        std::lock_guard<std::mutex> g(zab::lock());
        zab::workspaces()[workspace][name] = std::move(copy);
    } catch (const std::bad_alloc&) {
        hostutil::noteMemoryShortfall();
        return 1;
    } catch (...) {
        return 1;
    }
    return 0;
}
