#include "foundation/owned_fixpt.h"

#include "foundation/raise_error.h"
#include "messages/dspshared_system.h"
#include "velshared/errors.h"

bool takeMadeValue(SysObjAdaptorSFun* block, OwnedFixpt& owner, VELDSPFixpt::Fixpt* value) {
    owner.reset(value);
    if (value == nullptr) {
        raiseMemoryError(block);
        return false;
    }
    return true;
}
