// Raising a block error: the message goes to the host's error record.
#pragma once

#include <utility>

#include "callbackbridge/types.h"
#include "messages/messages.h"
#include "velshared/velshared.h"

template <class Message, class... Args>
void raiseError(SysObjAdaptorSFun* block, Args&&... args) {
    VELSimCommon::dspError(block, Message(std::forward<Args>(args)...));
}
