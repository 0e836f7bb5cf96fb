// Raising a block error: the message goes to the host's error record and the
// calling callback returns at once.
#pragma once

#include <string>
#include <utility>

#include "callbackbridge/types.h"
#include "foundation/message_values.h"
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

// A refused dialog parameter: the message names it ("Parameter 3 (M-ary
// number) must be ...", its first argument) and the host shows its value
// beside the text ("parameter 3 is 6").
template <class Message, class... Args>
void raiseParamError(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field, Args&&... args) {
    VELSimCommon::dspError(block, Message(VELSimCommon::dspParamField(index, field), std::forward<Args>(args)...),
                           paramValueText(block, index));
}
// The same naming the parameter by the block's own name for it, where no
// fragment gives the name its page does.
template <class Message, class... Args>
void raiseParamError(SysObjAdaptorSFun* block, int index, const std::string& name, Args&&... args) {
    VELSimCommon::dspError(block, Message(VELSimCommon::dspParamField(index, name), std::forward<Args>(args)...),
                           paramValueText(block, index));
}

// A port whose data type the block cannot take where it stands
// (dspshared::system::dataTypeUnsupported): the message names the port, its
// type and what the port takes there ("The data type of input 1
// (sfix65_En10) is not supported: input 0 and input 1 take double, ...");
// every typed port stands beside it.
inline void refuseUnsupportedPortType(SysObjAdaptorSFun* block, PortSide side, int port, const std::string& takes) {
    raiseErrorWithValues<dspshared::system::dataTypeUnsupported>(block, typedPortsText(block),
                                                                 "of " + portAndTypeText(block, side, port), takes);
}

// Floating-point and fixed-point (or integer) ports side by side
// (dspshared::system::inputOutputTypesDiffer), with every typed port named:
// "input 0 is sfix16_En12, output 0 is double".
inline void refusePortTypeMix(SysObjAdaptorSFun* block) {
    raiseErrorWithValues<dspshared::system::inputOutputTypesDiffer>(block, typedPortsText(block));
}
