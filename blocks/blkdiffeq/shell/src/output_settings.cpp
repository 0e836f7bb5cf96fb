// The output format the dialog prescribes.
#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

using namespace diffeq;

// Returns whether the mode prescribes a format. The outputs are preset to 0 and -999, so a false
// result leaves those values and not stale ones from the caller.
bool getOutputWordFracLengths(SysObjAdaptorSFun* block, int* wordLength, int* fracLength) {
    *wordLength = 0;
    *fracLength = -999;
    switch (readFilterMode(block, kParamOutputMode)) {
        case 0:
            *wordLength = readFilterWordLength(block, kParamOutputMode + 1);
            *fracLength = readFilterMode(block, kParamOutputMode + 2);
            return true;
        case 2:
            // An input data type of -1 ends the call before any length is read.
            if (sysobj::bsGetInputPortDataType(block, 0) == -1) {
                return false;
            }
            *wordLength = VELSimCommon::dspGetInputPortWordLength(block, 0);
            *fracLength = VELSimCommon::dspGetInputPortFracLength(block, 0);
            return true;
        case 4:
            // DF1 reports the denominator fraction length of the accumulator as the output's; the
            // numerator's lands in numFrac and is dropped.
            if (readFilterMode(block, kParamStructure) == kDF1) {
                int numFrac = 0;
                getAccumulatorNumDenFracLengths(block, wordLength, &numFrac, fracLength);
            } else {
                getAccumulatorWordFracLengths(block, wordLength, fracLength);
            }
            return true;
        default:
            return false;
    }
}

bool outputMatchesSettings(SysObjAdaptorSFun* block) {
    int wordLength = 0;
    int fracLength = 0;
    // With no fixed-point output or no prescribed format there is nothing to compare, which counts
    // as a match. The order also spares the settings lookup for other output types.
    if (!VELSimCommon::isOutputPortFixpt(block, 0) || !getOutputWordFracLengths(block, &wordLength, &fracLength)) {
        return true;
    }
    return VELSimCommon::dspGetOutputPortWordLength(block, 0) == wordLength &&
           VELSimCommon::dspGetOutputPortFracLength(block, 0) == fracLength;
}
