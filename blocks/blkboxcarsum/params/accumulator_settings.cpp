/*
 * Resolves the accumulator's fixed-point format and turns it into a data-type id. The id function
 * calls the mode switch, which hands mode 5 to the rule function, and both the switch and the rule
 * read the format of input 0. For a fixed-point input, the port's type must therefore be set
 * before these functions run. Failures travel through the block's error status, not through the
 * returned pair.
 */
#include "params/accumulator_settings.h"

#include "callbackbridge/bs.h"
#include "params/boxcar_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"
#include "velshared/wordlength.h"

namespace boxcar {

WordFrac getAccumWordFracLengths(SysObjAdaptorSFun* block) {
    switch (readMode(block, kParamAccumMode)) {
        case kModeSpecified:
            return {readMode(block, kParamAccumWordLength), readMode(block, kParamAccumFracLength)};
        case kModeSameAsInput:
            return {VELSimCommon::dspGetInputPortWordLength(block, 0), VELSimCommon::dspGetInputPortFracLength(block, 0)};
        case kModeRule:
            return computeAccumRuleWordFracLengths(block);
        default:
            return {};
    }
}

WordFrac computeAccumRuleWordFracLengths(SysObjAdaptorSFun* block) {
    WordFrac out;
    VELSimCommon::dspComputeAccumWordAndFracLength(block, VELSimCommon::dspGetInputPortWordLength(block, 0),
                                                   VELSimCommon::dspGetInputPortFracLength(block, 0), out.wordLength,
                                                   out.fracLength, readPeriod(block), true);
    // The test also catches an error that was pending before the rule ran.
    if (errorPending(block)) {
        VELSimCommon::dspSetAccumInternalRuleErr(block, VELSimCommon::ProductPrefix::comm, out.wordLength);
    }
    return out;
}

int accumulatorDataTypeId(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::isInputPortFixpt(block, 0)) {
        return sysobj::bsGetInputPortDataType(block, 0);
    }
    const WordFrac accum = getAccumWordFracLengths(block);
    // Checked before the lengths are used, so a failing rule yields -1 instead of an id formed
    // from its leftovers.
    if (errorPending(block)) {
        return -1;
    }
    return VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, VELSimCommon::isInputPortSigned(block, 0) ? 1 : 0,
                                                          accum.wordLength, accum.fracLength, 2);
}

}  // namespace boxcar
