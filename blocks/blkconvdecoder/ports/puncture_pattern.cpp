#include "ports/puncture_pattern.h"

#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "params/decoder_errors.h"
#include "params/decoder_params.h"

bool readPunctureCounts(SysObjAdaptorSFun* block, PunctureCounts& counts) {
    const VELSimCommon::dspParam view(block, VELSimCommon::ProductPrefix::comm, kParamPunctureVector,
                                      dspshared::systemmessagefragment::mapBlkPunctureVector());
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    counts.period = view.getNumberOfElements();
    counts.kept = sumDialogParamValues(block, kParamPunctureVector);
    return true;
}

bool readKeptPunctureCounts(SysObjAdaptorSFun* block, PunctureCounts& counts) {
    if (!readPunctureCounts(block, counts)) {
        return false;
    }
    if (counts.kept <= 0 || counts.period <= 0) {
        raiseError<comm::system::puncVecAllZeros>(block);
        return false;
    }
    return true;
}

void raiseFrameFault(SysObjAdaptorSFun* block, FrameFault fault, const PunctureCounts* punct, int k, int n) {
    switch (fault) {
        case FrameFault::none:
            return;
        case FrameFault::inNotMultipleOfN:
            raiseError<comm::system::inDimNotConsistentTrellisInDecd>(block);
            return;
        case FrameFault::inNotMultipleOfKept:
            raiseError<comm::system::inWdthNotMultOnesPuncVec>(block);
            return;
        case FrameFault::depuncturedNotMultipleOfN:
            raiseError<comm::system::dimTrellisNotConsistent>(block);
            return;
        case FrameFault::outNotMultipleOfK:
            raiseError<comm::system::outDimNotConsistentTrellisOutDecd>(block);
            return;
        case FrameFault::outNotWholePeriods:
            raiseError<comm::system::outWdDivCodeRtWrong>(block, static_cast<std::int64_t>(punct ? punct->period : 0),
                                                          static_cast<std::int64_t>(k), static_cast<std::int64_t>(n));
            return;
        case FrameFault::sizeTooLarge:
            raiseError<comm::system::frameSizeTooLarge>(block);
            return;
    }
}
