// Making fixed-point values. Every value is owned by the caller and deleted
// through its virtual destructor. A handle the library cannot hold (see
// detail::isValidHandle) gives null, and so does any call a test makes fail
// (hostutil/FaultInjection.h, Service::fixptValue; the writable view counts
// once).
#pragma once

#include "velnumeric/DSPDataAttributesHandle.h"
#include "velnumeric/Fixpt.h"

namespace VELDSPFixpt {

// How createFixpt(other, type) relates the new value to other.
enum CopyType : int {
    copyOwnStorage = 0,  // own storage holding a copy of other's elements
    copyShareData = 1,   // a second value over other's data (its own current element and logs)
};

class FixptFactory {
public:
    // A view of count elements over host storage; readOnly (the default)
    // drops every write.
    static Fixpt* createFixpt(const DSPDataAttributesHandle& handle, const void* data, int count,
                              bool readOnly = true);
    // A writable view of count elements over host storage.
    static Fixpt* createFixpt(const DSPDataAttributesHandle& handle, void* data, int count);
    // Own storage of count elements, each set to the integer value init
    // (quantised; the initial values are not logged).
    static Fixpt* createFixpt(const DSPDataAttributesHandle& handle, int count, int init);
    static Fixpt* createFixpt(const Fixpt& other, CopyType type);
};

}  // namespace VELDSPFixpt
