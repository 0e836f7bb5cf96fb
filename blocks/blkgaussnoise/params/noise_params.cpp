/*
 * Turns the dialog values and the shape of input 0 into the mode, the channel count C and the
 * samples per channel N. Nothing is cached, so each call reads the host's current state. The
 * tables pair dialog parameters with run-time names, and mdlSetWorkWidths registers them in table
 * order.
 */
#include "params/noise_params.h"

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "libyx/yx.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "velshared/params.h"

int readNoiseMode(SysObjAdaptorSFun* block) {
    const VELSimCommon::dspParam mode(block, VELSimCommon::ProductPrefix::comm, kParamMode,
                                      dspshared::systemmessagefragment::mapBlkMode());
    return truncateDialogValue(mode.getRealValueAsDouble(0));
}

bool isColumnChannelInput(SysObjAdaptorSFun* block, int port) {
    const int layout = readIntDialogParam(block, kParamChannelLayout);
    return layout == 1 || (layout == 2 && sysobj::bsGetInputPortFrameData(block, port) == 1);
}

int countNoiseChannels(SysObjAdaptorSFun* block) {
    if (isColumnChannelInput(block, 0)) {
        // With columns as channels, a 4 x 3 input gives C = 3 and N = 4; otherwise its 12 elements
        // are 12 channels with N = 1.
        if (sysobj::bsGetInputPortNumDimensions(block, 0) < 2) return 1;
        const int* dims = sysobj::bsGetInputPortDimensions(block, 0);
        return dims != nullptr ? dims[1] : 1;
    }
    return sysobj::bsGetInputPortWidth(block, 0);
}

int samplesPerChannel(SysObjAdaptorSFun* block) {
    const int C = countNoiseChannels(block);
    const int width = sysobj::bsGetInputPortWidth(block, 0);
    // The test keeps an open width (-1) and a zero count out of the division.
    return C > 0 && width > 0 ? width / C : 0;
}

namespace {

// An entry's position is its run-time index, so the order must match NoiseRtp.
constexpr RtpSpec kEbNo[] = {{kParamSeed, "Seed"}, {kParamEbNo, "EBNO"}, {kParamSignalPower, "SPOW"},
                             {kParamSymbolPeriod, "SYMPER"}, {kParamBitsPerSymbol, "BITS"}};
constexpr RtpSpec kEsNo[] = {{kParamSeed, "Seed"}, {kParamEsNo, "ESNO"}, {kParamSignalPower, "SPOW"},
                             {kParamSymbolPeriod, "SYMPER"}};
constexpr RtpSpec kSnr[] = {{kParamSeed, "Seed"}, {kParamSnr, "SNR"}, {kParamSignalPower, "SPOW"}};
constexpr RtpSpec kVariance[] = {{kParamSeed, "Seed"}, {kParamVariance, "VAR"}};
constexpr RtpSpec kSeedOnly[] = {{kParamSeed, "Seed"}};

}  // namespace

// Must equal the length of the table rtpSpecs returns, since the caller walks the bare pointer by
// this count.
int rtpCount(int mode) {
    switch (mode) {
        case kModeEbNo: return 5;
        case kModeEsNo: return 4;
        case kModeSnr: return 3;
        case kModeVariance: return 2;
        default: return 1;
    }
}

const RtpSpec* rtpSpecs(int mode) {
    switch (mode) {
        case kModeEbNo: return kEbNo;
        case kModeEsNo: return kEsNo;
        case kModeSnr: return kSnr;
        case kModeVariance: return kVariance;
        default: return kSeedOnly;
    }
}
