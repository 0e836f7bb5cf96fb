// Scoped ownership of memory from VELSimCommon::bnCalloc: the buffer is
// freed with bnFree on every path out of the scope that holds it.
#pragma once

#include <memory>

#include "hostutil/hostutil.h"
#include "velshared/errors.h"

struct BnFreeDeleter {
    void operator()(void* p) const { VELSimCommon::bnFree(p); }
};

template <class T>
using BlockBuffer = std::unique_ptr<T[], BnFreeDeleter>;

// The same for memory from utCalloc (freed with utFree).
struct UtFreeDeleter {
    void operator()(void* p) const { utFree(p); }
};

template <class T>
using HostBuffer = std::unique_ptr<T, UtFreeDeleter>;
