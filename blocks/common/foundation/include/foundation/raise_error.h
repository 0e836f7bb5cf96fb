// Raising a block error: the message goes to the host's error record and the
// calling callback returns at once.
#pragma once

#include <cstdint>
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

// "1st", "2nd", "3rd", "11th", "22nd": messages name an element of a signal
// or of a parameter's value by its ordinal ("the 3rd delay"), which needs no
// numbering convention; dialog parameters and ports go by their numbers.
inline std::string ordinal(std::int64_t n) {
    const std::int64_t tens = n % 100, units = n % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "th" : units == 1 ? "st" : units == 2 ? "nd" : units == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}
