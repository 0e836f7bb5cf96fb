// mdlORVCG of a timing-recovery block: one generator built with new, its
// code constructed once, then deleted. A failed allocation is reported
// through the block's error path; nothing else leaves the callback.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "foundation/raise_error.h"

template <class Generator, class... Args>
void constructTimRecCode(SysObjAdaptorSFun* block, const char* pluginName, Args&&... args) {
    try {
        auto generator = std::make_unique<Generator>(block, std::forward<Args>(args)...);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string(pluginName));
    }
}
