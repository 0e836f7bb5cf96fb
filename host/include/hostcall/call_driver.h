// The host's side of a call of a host-callable function: load the
// deliverable, call its zabFunction, hand back the results or the error, and
// reclaim whatever the call allocated and did not return.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "libyx/yx.h"
#include "libzab/zab.h"

namespace hostcall {

struct ArrayDeleter {
    void operator()(yxArray_tag* a) const { yxDestroyArray(a); }
};
using ArrayPtr = std::unique_ptr<yxArray_tag, ArrayDeleter>;

// An array the host's own code made (yxCreate..., yxDuplicateArray), owned:
// those give null for sizes they cannot hold, which the host's callers
// never ask for, and where memory runs out, thrown here as std::bad_alloc.
ArrayPtr madeArray(yxArray_tag* a);

// A function's error for memory that ran out: its own ":OutOfMemory" error,
// or any error it raised once a host service it called ran out of memory.
// Still the function's error (its identifier and text), for callers that
// look at those; a command takes it for memory that ran out.
class FunctionRanOutOfMemory : public zab::CallError {
public:
    explicit FunctionRanOutOfMemory(const zab::CallError& e) : zab::CallError(e) {}
};

// Calls FUNCTION with the arguments and asks for nlhs results. A result slot
// the function left empty stays null. Errors raised by the function arrive as
// zab::CallError (FunctionRanOutOfMemory for memory); a deliverable that
// cannot be loaded, or that throws anything else, gives std::runtime_error.
std::vector<ArrayPtr> callFunction(const std::string& function, int nlhs, const std::vector<const yxArray_tag*>& args);

}  // namespace hostcall
