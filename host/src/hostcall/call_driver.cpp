#include "hostcall/call_driver.h"

#include <cstdint>
#include <new>
#include <stdexcept>

#include "hostcall/shared_library.h"
#include "hostutil/memory_shortfall.h"
#include "libyx/shown_text.h"

namespace hostcall {

namespace {

// A function's own error for memory that ran out ("comm:fngentostates:OutOfMemory"),
// raised where its own allocation failed.
bool ranOutOfMemory(const zab::CallError& e) {
    const std::string& id = e.id();
    return id.size() >= 12 && id.compare(id.size() - 12, 12, ":OutOfMemory") == 0;
}

}  // namespace

ArrayPtr madeArray(yxArray_tag* a) {
    if (!a) throw std::bad_alloc();
    return ArrayPtr(a);
}

std::vector<ArrayPtr> callFunction(const std::string& function, int nlhs, const std::vector<const yxArray_tag*>& args) {
    if (nlhs < 0) throw std::runtime_error("negative result count");
    SharedLibrary lib(function);
    auto entry = reinterpret_cast<zabFunctionFcn>(lib.symbol("zabFunction"));
    if (!entry) throw std::runtime_error(yx::shownText(function) + " exports no zabFunction");

    // A function puts its first result in slot 0 even when none is asked for.
    std::vector<yxArray_tag*> plhs(static_cast<std::size_t>(nlhs > 0 ? nlhs : 1), nullptr);
    std::vector<ArrayPtr> results;
    results.reserve(plhs.size());  // taking the results takes no memory, which may be what ran out
    {
        yx::CallScope scope;
        const std::uint64_t shortfalls = hostutil::memoryShortfalls();
        try {
            entry(nlhs, plhs.data(), static_cast<std::int32_t>(args.size()),
                  const_cast<const yxArray_tag**>(args.data()));
        } catch (const zab::CallError& e) {
            if (hostutil::memoryShortfalls() != shortfalls || ranOutOfMemory(e)) throw FunctionRanOutOfMemory(e);
            throw;
        }
        for (yxArray_tag*& r : plhs) {
            scope.keep(r);
            results.emplace_back(r);
            r = nullptr;
        }
    }
    return results;
}

}  // namespace hostcall
