// Raising a block error: the message goes to the host's error record and the
// calling callback returns at once.
#pragma once

#include <utility>

#include "callbackbridge/types.h"
#include "messages/messages.h"
#include "velshared/velshared.h"

template <class Message, class... Args>
void raiseError(SysObjAdaptorSFun* block, Args&&... args) {
    const Message message(std::forward<Args>(args)...);
    VELSimCommon::dspError(block, message);
}
