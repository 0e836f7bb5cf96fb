// Data-type propagation: the received signal, the channel input and the
// output share one floating-point type; the reset input is double or
// boolean. What stays open becomes double.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/mlse_params.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;
using namespace VELSimCommon;

// Gives an open port the type, or raises `Message` when its type differs.
// False when an error was raised.
template <class Message>
bool shareWithOutput(SysObjAdaptorSFun* block, int type) {
    // The first signal port to get a type passes it to the output. A refusal by the host also
    // gives false, so the caller stops.
    if (isOutputDynamicallyTyped(block, 0)) {
        return bsSetOutputPortDataType(block, 0, type) != 0;
    }
    if (bsGetOutputPortDataType(block, 0) != type) {
        dspError(block, Message());
        return false;
    }
    return true;
}

// The mirror of shareWithOutput, used when the type arrives at the output first.
template <class Message>
bool shareWithInput(SysObjAdaptorSFun* block, int port, int type) {
    if (isInputDynamicallyTyped(block, port)) {
        return bsSetInputPortDataType(block, port, type) != 0;
    }
    if (bsGetInputPortDataType(block, port) != type) {
        dspError(block, Message());
        return false;
    }
    return true;
}

// Leaves a port that already has a type alone and compares nothing, so callers must detect
// conflicts elsewhere.
void setOpenInput(SysObjAdaptorSFun* block, int port, int type) {
    if (isInputDynamicallyTyped(block, port)) {
        bsSetInputPortDataType(block, port, type);
    }
}

}  // namespace

// The type is stored first because the float, double and boolean tests below read it back from the
// port. The output serves as the common reference: each signal input is compared with it, so a
// clash between received signal and channel shows up there.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    if (!bsSetInputPortDataType(block, port, type)) {
        return;
    }
    // This is -1 for a dialog channel, which no real port number equals, so port 1 can then be the
    // reset.
    const int channel = channelPortIndex(block);
    if (port == 0) {
        if (!isInputFloat(block, 0)) {
            raiseErrorWithValues<dspshared::system::inDataTypeNotFloat>(block, portTypeText(block, PortSide::input, 0),
                                                                        std::string());
            return;
        }
        if (!shareWithOutput<comm::system::dataInOutTypesDiffer>(block, type)) {
            return;
        }
        // The channel is filled only after the output has accepted the type. If the channel is
        // already typed, it passed its own type to the output earlier, and the comparison above
        // has covered it.
        if (channel >= 0) {
            setOpenInput(block, channel, type);
        }
    } else if (port == channel) {
        if (!isInputFloat(block, port)) {
            raiseErrorWithValues<dspshared::system::inDataTypeNotFloat>(
                block, portTypeText(block, PortSide::input, port), std::string());
            return;
        }
        if (!shareWithOutput<comm::system::inChanOutTypesDiffer>(block, type)) {
            return;
        }
        // A channel typed first settles the received signal too, so either input can start the
        // propagation.
        setOpenInput(block, 0, type);
    } else if (port == resetPortIndex(block)) {
        // The reset's type is checked on its own and passed to no other port.
        if (!isInputDouble(block, port) && !isInputBoolean(block, port)) {
            dspError(block, dspshared::system::inDataTypeNotDblBool(std::string()));
        }
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    if (!bsSetOutputPortDataType(block, port, type)) {
        return;
    }
    if (!isOutputFloat(block, 0)) {
        dspError(block, dspshared::system::outDataTypeNotFloat(std::string()));
        return;
    }
    // The received signal is settled before the channel, and a mismatch there ends the callback,
    // so one conflict is reported at a time.
    if (!shareWithInput<comm::system::dataInOutTypesDiffer>(block, 0, type)) {
        return;
    }
    const int channel = channelPortIndex(block);
    if (channel >= 0) {
        shareWithInput<comm::system::inChanOutTypesDiffer>(block, channel, type);
    }
}

// Type 0 is double, the value mdlStart compares with when it picks a kernel. Ports that already
// have a type keep it.
FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    setOpenInput(block, 0, 0);
    const int channel = channelPortIndex(block);
    if (channel >= 0) {
        setOpenInput(block, channel, 0);
    }
    const int reset = resetPortIndex(block);
    if (reset >= 0) {
        setOpenInput(block, reset, 0);
    }
    if (isOutputDynamicallyTyped(block, 0)) {
        bsSetOutputPortDataType(block, 0, 0);
    }
}
