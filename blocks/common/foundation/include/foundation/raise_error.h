// Raising a block error: the message goes to the host's error record and the
// calling callback returns at once.
#pragma once

#include <string>
#include <utility>

#include "callbackbridge/types.h"
#include "messages/messages.h"
#include "velshared/velshared.h"

template <class Message, class... Args>
void raiseError(SysObjAdaptorSFun* block, Args&&... args) {
    VELSimCommon::dspError(block, Message(std::forward<Args>(args)...));
}

// The same with the values involved ("input length 27, n = 2"), which the
// host shows beside the message's text.
template <class Message, class... Args>
void raiseErrorWithValues(SysObjAdaptorSFun* block, const std::string& values, Args&&... args) {
    VELSimCommon::dspError(block, Message(std::forward<Args>(args)...), values);
}
