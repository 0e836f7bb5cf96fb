/*
 * Stores a newly made value in its owner; a null one raises a memory error and returns false.
 */
#include "foundation/owned_fixpt.h"

#include "messages/dspshared_system.h"
#include "velshared/errors.h"

bool takeMadeValue(SysObjAdaptorSFun* block, OwnedFixpt& owner, VELDSPFixpt::Fixpt* value) {
    owner.reset(value);
    if (value == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return false;
    }
    return true;
}
