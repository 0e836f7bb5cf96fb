// A fixed-point value a start-up builds owned from the moment it is made, so
// that every early return releases what was made before it; the cache takes
// the values over only once it exists.
#pragma once

#include <memory>

#include "callbackbridge/types.h"
#include "velnumeric/Fixpt.h"

using OwnedFixpt = std::unique_ptr<VELDSPFixpt::Fixpt>;

// owner takes value; a value that could not be made (null) raises
// dspshared::system::memoryAllocationFailed and gives false.
bool takeMadeValue(SysObjAdaptorSFun* block, OwnedFixpt& owner, VELDSPFixpt::Fixpt* value);
