/*
 * Chooses between floating and fixed-point computation from port type, logging and simulation
 * mode.
 */
#include "filter/logging.h"

#include "callbackbridge/bs.h"
#include "velshared/predicates.h"

bool isMinMaxOverflowLoggingOn(SysObjAdaptorSFun* block) {
    // Starts at a value other than 1, so an unwritten mode means off.
    int mode = 3;
    sysobj::bsGetMinMaxOverflowLogging(block, &mode);
    return mode == 1;
}

bool canUseFloatFastPath(SysObjAdaptorSFun* block, int port) {
    if (!VELSimCommon::isInputFloat(block, port)) {
        return false;
    }
    const int simMode = sysobj::bsGetSimMode(block);
    return !isMinMaxOverflowLoggingOn(block) || simMode == 2 || simMode == 3;
}
