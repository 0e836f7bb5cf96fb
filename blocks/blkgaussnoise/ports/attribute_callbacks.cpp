// Complexity and data types: signal, noise and output share one complexity
// and one floating-point type; the variance input is real, of that type.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/message_values.h"
#include "params/noise_params.h"
#include "velshared/predicates.h"

using namespace sysobj;
using namespace VELSimCommon;

namespace {

bool isFloatInput(SysObjAdaptorSFun* block, int port) { return isInputDouble(block, port) || isInputSingle(block, port); }

// An input that is still open takes `type`; one typed otherwise raises Message.
template <class Message>
bool inputFollows(SysObjAdaptorSFun* block, int port, int type) {
    if (isInputDynamicallyTyped(block, port)) {
        bsSetInputPortDataType(block, port, type);
        return true;
    }
    if (bsGetInputPortDataType(block, port) != type) {
        raiseError<Message>(block);
        return false;
    }
    return true;
}

std::string complexityText(int c) { return c == 1 ? "complex" : "real"; }

// Input 0 (or the output, which shares its complexity) is to become c while
// the noise input may already be decided by its own driver: the host may
// propose either input first. A different noise complexity is refused here,
// naming both; an open one follows.
bool noiseAgrees(SysObjAdaptorSFun* block, PortSide side, int c) {
    const int noise = bsGetInputPortComplexSignal(block, 1);
    if (noise == -1 || noise == c) return true;
    raiseErrorWithValues<comm::system::dataNoiseComplexitiesDiff>(
        block, portText(side, 0) + " is " + complexityText(c) + ", input 1 is " + complexityText(noise));
    return false;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortComplexSignal(SysObjAdaptorSFun* block, int port, int c) {
    if (port == 0) {
        if (bsGetOutputPortComplexSignal(block, 0) != -1) {
            raiseError<comm::system::inOutComplexitiesDiff>(block);
            return;
        }
        if (!noiseAgrees(block, PortSide::input, c)) return;
        bsSetInputPortComplexSignal(block, 0, c);
        bsSetInputPortComplexSignal(block, 1, c);
        bsSetOutputPortComplexSignal(block, 0, c);
    } else if (port == 1) {
        // Compared once the signal is decided; until then the noise waits,
        // and the signal's own proposal compares the two.
        bsSetInputPortComplexSignal(block, 1, c);
        const int signal = bsGetInputPortComplexSignal(block, 0);
        if (signal != -1 && signal != c) {
            raiseErrorWithValues<comm::system::dataNoiseComplexitiesDiff>(
                block, "input 0 is " + complexityText(signal) + ", input 1 is " + complexityText(c));
        }
    } else {
        raiseError<dspshared::system::indexWrongComplexProp>(block);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortComplexSignal(SysObjAdaptorSFun* block, int port, int c) {
    if (port != 0) {
        raiseError<dspshared::system::indexWrongComplexProp>(block);
        return;
    }
    if (bsGetInputPortComplexSignal(block, 0) != -1) {
        raiseError<comm::system::inOutComplexitiesDiff>(block);
        return;
    }
    if (!noiseAgrees(block, PortSide::output, c)) return;
    bsSetOutputPortComplexSignal(block, 0, c);
    bsSetInputPortComplexSignal(block, 0, c);
    bsSetInputPortComplexSignal(block, 1, c);
}

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetInputPortDataType(block, port, type);
    if (port == 2 && readNoiseMode(block) != kModeVarianceInput) return;
    if (!isFloatInput(block, port)) {
        raiseErrorWithValues<dspshared::system::inDataTypeNotFloat>(block, portTypeText(block, PortSide::input, port),
                                                                    std::string());
        return;
    }
    if (port != 0) return;
    if (!inputFollows<comm::system::dataNoiseTypesDiffer>(block, 1, type)) return;
    if (!inputFollows<comm::system::dataVarTypesDiffer>(block, 2, type)) return;
    if (isOutputDynamicallyTyped(block, 0)) {
        bsSetOutputPortDataType(block, 0, type);
    } else if (bsGetOutputPortDataType(block, 0) != type) {
        raiseError<comm::system::dataInOutTypesDiffer>(block);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetOutputPortDataType(block, port, type);
    if (!isOutputDouble(block, 0) && !isOutputSingle(block, 0)) {
        raiseError<dspshared::system::outDataTypeNotFloat>(block, std::string());
        return;
    }
    if (!inputFollows<comm::system::dataInOutTypesDiffer>(block, 0, type)) return;
    if (!inputFollows<comm::system::noiseInOutTypesDiffer>(block, 1, type)) return;
    inputFollows<comm::system::varInOutTypesDiffer>(block, 2, type);
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    constexpr int kDouble = 0;
    for (int port = 0; port < 3; ++port) {
        if (isInputDynamicallyTyped(block, port)) bsSetInputPortDataType(block, port, kDouble);
    }
    if (isOutputDynamicallyTyped(block, 0)) bsSetOutputPortDataType(block, 0, kDouble);
}
