/*
 * Reads the puncture vector's length and sum from the block parameter and turns failed frame-size
 * relations into block errors. Size computations first obtain the counts here, pass them to the
 * frame relation, and hand any fault back to be reported with the same counts and length. Errors
 * are left pending on the block, so a caller that gets false has only to return.
 */
#include "ports/puncture_pattern.h"

#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"

bool readPunctureCounts(SysObjAdaptorSFun* block, PunctureCounts& counts) {
    const VELSimCommon::dspParam view(block, VELSimCommon::ProductPrefix::comm, kParamPunctureVector,
                                      dspshared::systemmessagefragment::mapBlkPunctureVector());
    // On this path the counts keep the values the caller gave them.
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    counts.period = view.getNumberOfElements();
    // The sum equals the number of kept positions only for a vector of zeros and ones: 1 1 0 1 1 0
    // gives period 6 and kept 4.
    counts.kept = sumDialogParamValues(block, kParamPunctureVector);
    return true;
}

bool readKeptPunctureCounts(SysObjAdaptorSFun* block, PunctureCounts& counts) {
    if (!readPunctureCounts(block, counts)) {
        return false;
    }
    // Guards the divisions and remainders by both counts in the frame relation.
    if (counts.kept <= 0 || counts.period <= 0) {
        raiseParamError<comm::system::puncVecAllZeros>(block, kParamPunctureVector,
                                                        dspshared::systemmessagefragment::mapBlkPunctureVector());
        return false;
    }
    return true;
}

void raiseFrameFault(SysObjAdaptorSFun* block, FrameFault fault, std::int64_t length, const PunctureCounts* punct,
                     int k, int n) {
    // The same length is worded both ways, and the fault decides which wording applies: the input
    // faults come from coded to decoded, the output faults from decoded to coded.
    const std::string in = "input length " + std::to_string(length);
    const std::string out = "output length " + std::to_string(length);
    // Stays empty when no counts are given, so the pointer is not followed without puncturing.
    const std::string kept = punct ? "puncture vector of " + std::to_string(punct->period) + " elements keeping " +
                                         std::to_string(punct->kept)
                                   : std::string();
    switch (fault) {
        case FrameFault::none:
            return;
        case FrameFault::inNotMultipleOfN:
            raiseErrorWithValues<comm::system::inDimNotConsistentTrellisInDecd>(
                block, in + ", output bits per trellis step n = " + std::to_string(n));
            return;
        case FrameFault::inNotMultipleOfKept:
            raiseErrorWithValues<comm::system::inWdthNotMultOnesPuncVec>(block, in + ", " + kept);
            return;
        case FrameFault::depuncturedNotMultipleOfN:
            raiseErrorWithValues<comm::system::dimTrellisNotConsistent>(
                block, in + ", " + kept + ", n = " + std::to_string(n));
            return;
        case FrameFault::outNotMultipleOfK:
            raiseErrorWithValues<comm::system::outDimNotConsistentTrellisOutDecd>(
                block, out + ", input bits per trellis step k = " + std::to_string(k));
            return;
        // This message takes period, k and n as separate values instead of one joined text. The
        // period falls back to 0 when no counts are given.
        case FrameFault::outNotWholePeriods:
            raiseErrorWithValues<comm::system::outWdDivCodeRtWrong>(
                block, out, static_cast<std::int64_t>(punct ? punct->period : 0), static_cast<std::int64_t>(k),
                static_cast<std::int64_t>(n));
            return;
        case FrameFault::sizeTooLarge:
            raiseErrorWithValues<comm::system::frameSizeTooLarge>(block, "frame of length " + std::to_string(length));
            return;
    }
}
