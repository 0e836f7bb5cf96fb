/*
 * Turns one-based sample positions, listed in a run-time parameter or arriving on input 2, into
 * byte flags in the "useFrame" work vector. Both marking functions zero the flags and then set one
 * per position, so repeats and order in the list make no difference. The dialog route splits
 * checking and marking into two calls that read the same parameter, while the port route checks as
 * it marks and can stop with some flags already set.
 */
#include "runtime/selection.h"

#include <cmath>
#include <cstring>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "params/error_rate_params.h"
#include "runtime/user_data.h"

using namespace sysobj;

namespace {

// A borrowed view of the run-time parameter's data, which nothing here frees. The default value is
// an empty list, over which the loops below do nothing.
struct Positions {
    const double* values = nullptr;
    int count = 0;
};

Positions subframePositions(SysObjAdaptorSFun* block) {
    const bool stop = readStopOption(block);
    const bsParamRec_tag* info = bsGetRunTimeParamInfo(block, subframeRtpIndex(stop));
    if (info == nullptr || info->data == nullptr || info->numElements < 1) return {};
    return {static_cast<const double*>(info->data), info->numElements};
}

std::uint8_t* flags(SysObjAdaptorSFun* block) { return static_cast<std::uint8_t*>(bsGetDWork(block, kDWorkUseFrame)); }

void clearFlags(SysObjAdaptorSFun* block, std::int32_t width) {
    if (width > 0) std::memset(flags(block), 0, static_cast<std::size_t>(width));
}

}  // namespace

bool dialogSelectionFits(SysObjAdaptorSFun* block, std::int32_t width) {
    const Positions p = subframePositions(block);
    for (int i = 0; i < p.count; ++i) {
        // With width 4, 4.9 truncates to 4 and passes, while 5.0 is refused. Zero and negative
        // positions pass too, and marking skips them.
        if (std::trunc(p.values[i]) > static_cast<double>(width)) {
            raiseParamError<comm::system::sampsElemExceedInWidth>(
                block, kParamSelected, dspshared::systemmessagefragment::mapBlkSelectedSamplesFromFrame(),
                static_cast<int>(width));
            return false;
        }
    }
    return true;
}

void markDialogSelection(SysObjAdaptorSFun* block, std::int32_t width) {
    clearFlags(block, width);
    const Positions p = subframePositions(block);
    std::uint8_t* f = flags(block);
    for (int i = 0; i < p.count; ++i) {
        const std::int32_t v = truncateDialogValue(p.values[i]);
        // The bounds keep the index inside the cleared range: position 3 sets f[2], and position 0
        // selects nothing.
        if (v > 0 && v <= width) f[v - 1] = 1;
    }
}

bool markPortSelection(SysObjAdaptorSFun* block, std::int32_t width) {
    clearFlags(block, width);
    const auto* positions = static_cast<const double*>(bsGetInputPortSignal(block, 2));
    const int count = bsGetCurrentInputPortWidth(block, 2);
    std::uint8_t* f = flags(block);
    for (int i = 0; i < count; ++i) {
        const double t = std::trunc(positions[i]);
        // NaN needs its own test because both comparisons are false for it. Zero is accepted and
        // sets no flag.
        if (std::isnan(t) || t < 0.0 || t > static_cast<double>(width)) {
            raiseError<comm::system::sampsWidthExceedInWidth>(block);
            return false;
        }
        const std::int32_t v = truncateDialogValue(t);
        if (v > 0) f[v - 1] = 1;
    }
    return true;
}
