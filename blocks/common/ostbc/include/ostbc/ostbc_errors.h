// Raising and testing block errors in the OSTBC callbacks.
#pragma once

#include <utility>

#include "callbackbridge/bs.h"
#include "messages/messages.h"
#include "velshared/velshared.h"

namespace ostbc {

template <class Message, class... Args>
void raiseError(SysObjAdaptorSFun* block, Args&&... args) {
    VELSimCommon::dspError(block, Message(std::forward<Args>(args)...));
}

// An error is pending on the block (the callback returns at once).
inline bool errorPending(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

}  // namespace ostbc
