/*
 * Reads the five dialog values in a fixed order and stops at the first read that leaves an error
 * status. Fields after that point keep what the caller put there, so s may be used only when the
 * result is true.
 */
#include "runtime/block_settings.h"

#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "params/cpm_params.h"

namespace fragment = dspshared::systemmessagefragment;

bool readCpmSettings(SysObjAdaptorSFun* block, CpmSettings& s) {
    using sysobj::bsGetErrorStatus;
    s.m = readMaryNumber(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    s.sps = readSamplesPerSymbol(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    s.l = readTruncatedParam(block, kParamPulseLength, fragment::mapBlkPulseLength());
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    s.d = readTruncatedParam(block, kParamTracebackLength, fragment::mapBlkTracebackLength());
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    // No early return is needed after the last read, since the error status itself is the result.
    s.p = readTruncatedParam(block, kParamIndexDenominator, fragment::mapBlkModulationIndexP());
    return bsGetErrorStatus(block) == nullptr;
}
