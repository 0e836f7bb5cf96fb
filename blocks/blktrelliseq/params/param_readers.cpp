/*
 * Derives the equalizer's switches, sizes, port indices and run-time parameter indices from its
 * dialog values. The single-value readers go through readMlseParam, and the operation mode and
 * channel source then decide which ports and run-time parameters exist. channelFromPort moves both
 * numberings: it adds an input port before the reset and removes two run-time parameters.
 */
#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "messages/messages.h"
#include "params/mlse_params.h"
#include "velshared/params.h"

std::int32_t readMlseParam(SysObjAdaptorSFun* block, int index) {
    return readIntDialogParam(block, index);
}

bool channelFromPort(SysObjAdaptorSFun* block) {
    return readMlseParam(block, kParamChannelSource) == 1;
}

bool continuousMode(SysObjAdaptorSFun* block) {
    return readMlseParam(block, kParamOperationMode) == 1;
}

bool hasResetPort(SysObjAdaptorSFun* block) {
    // A reset check box left on in mode 2 is ignored, so no port is counted for it.
    return continuousMode(block) && readMlseParam(block, kParamResetPortOn) == 1;
}

bool usePreamble(SysObjAdaptorSFun* block) {
    // Continuous mode overrides the check box, so the preamble has neither a length nor a run-time
    // parameter there.
    return readMlseParam(block, kParamPreambleOn) == 1 && !continuousMode(block);
}

bool usePostamble(SysObjAdaptorSFun* block) {
    return readMlseParam(block, kParamPostambleOn) == 1 && !continuousMode(block);
}

std::int32_t samplesPerSymbol(SysObjAdaptorSFun* block) {
    return readMlseParam(block, kParamSamplesPerSymbol);
}

std::int32_t tracebackDepth(SysObjAdaptorSFun* block) {
    return readMlseParam(block, kParamTracebackDepth);
}

int channelPortIndex(SysObjAdaptorSFun* block) {
    return channelFromPort(block) ? 1 : -1;
}

int resetPortIndex(SysObjAdaptorSFun* block) {
    // With both optional ports the reset is port 2; with a dialog channel it is port 1.
    return hasResetPort(block) ? 1 + (channelFromPort(block) ? 1 : 0) : -1;
}

bool readPreambleLength(SysObjAdaptorSFun* block, std::int64_t& length) {
    length = 0;
    if (!usePreamble(block)) {
        return true;
    }
    const VELSimCommon::dspParam preamble(block, kParamPreamble, kNamePreambleSymbols);
    // The error status is tested before the element count is used; on an error length stays 0.
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    length = preamble.getNumberOfElements();
    return true;
}

int getRunTimeParamIndex(SysObjAdaptorSFun* block, int kind) {
    int count = 2;  // "reConst" and "imConst"
    int reChan = 0;
    int imChan = 0;
    int postamble = 0;
    int preamble = 0;
    if (!channelFromPort(block)) {
        reChan = 2;
        imChan = 3;
        count = 4;
    }
    // The postamble is numbered before the preamble. A dialog channel with both gives 4 and 5 and
    // a count of 6; a channel port with the preamble alone gives 2 and a count of 3.
    if (usePostamble(block)) {
        postamble = count++;
    }
    if (usePreamble(block)) {
        preamble = count++;
    }
    switch (kind) {
        case kRtpReChan:
            return reChan;
        case kRtpImChan:
            return imChan;
        case kRtpPostamble:
            return postamble;
        case kRtpPreamble:
            return preamble;
        case kRtpCount:
            return count;
        default:
            return 0;
    }
}

int getDialogChannelMemory(SysObjAdaptorSFun* block, int sps) {
    const VELSimCommon::dspParam channel(block, kParamChannelReal, "Channel coefficients, real parts");
    // For example, 12 coefficients at sps 4 give a memory of 2. The guard avoids dividing by zero,
    // and checkTrellisSizes refuses its -1.
    return sps > 0 ? channel.getNumberOfElements() / sps - 1 : -1;
}

std::int32_t readChannelMemory(SysObjAdaptorSFun* block, std::int32_t sps) {
    if (!channelFromPort(block)) {
        return getDialogChannelMemory(block, sps);
    }
    return sps > 0 ? sysobj::bsGetInputPortWidth(block, 1) / sps - 1 : -1;
}
