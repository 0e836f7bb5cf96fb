#include "hostcall/call_driver.h"

#include <stdexcept>

#include "hostcall/shared_library.h"

namespace hostcall {

std::vector<ArrayPtr> callFunction(const std::string& function, int nlhs, const std::vector<const yxArray_tag*>& args) {
    if (nlhs < 0) throw std::runtime_error("negative result count");
    SharedLibrary lib(function);
    auto entry = reinterpret_cast<zabFunctionFcn>(lib.symbol("zabFunction"));
    if (!entry) throw std::runtime_error(function + " exports no zabFunction");

    // A function puts its first result in slot 0 even when none is asked for.
    std::vector<yxArray_tag*> plhs(static_cast<std::size_t>(nlhs > 0 ? nlhs : 1), nullptr);
    std::vector<ArrayPtr> results;
    {
        yx::CallScope scope;
        entry(nlhs, plhs.data(), static_cast<std::int32_t>(args.size()),
              const_cast<const yxArray_tag**>(args.data()));
        for (yxArray_tag*& r : plhs) {
            scope.keep(r);
            results.emplace_back(r);
            r = nullptr;
        }
    }
    return results;
}

}  // namespace hostcall
