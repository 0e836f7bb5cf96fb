/*
 * Maps the block's data type override to a type ID: 0 for double, 1 for single, -1 where the
 * override gives no type.
 */
#include "foundation/data_type_helpers.h"
#include "messages/messages.h"
#include "velshared/velshared.h"

int getOverrideDataTypeId(SysObjAdaptorSFun* block, bool singlesAllowed) {
    switch (VELSimCommon::getDTOverrideFlag(block)) {
        case VELSimCommon::DSP_DT_OVERRIDE_TRUE_DOUBLES:
            return 0;
        case VELSimCommon::DSP_DT_OVERRIDE_TRUE_SINGLES:
            // The error does not change the result: 1 is still returned, so the ID alone does not
            // show the refusal.
            if (!singlesAllowed) {
                VELSimCommon::dspError(block, comm::system::dtTrueSinglesNotSupported());
            }
            return 1;
        case VELSimCommon::DSP_DT_OVERRIDE_SCALED_DOUBLES:
            VELSimCommon::dspError(block, dspshared::system::scaledDoublesNotSupported());
            return -1;
        default:
            return -1;
    }
}

// An undecided type (-1) stays undecided under any override. With doubles forced, ID 4 becomes 0;
// with the override off it stays 4.
int applyDataTypeOverride(SysObjAdaptorSFun* block, int dataTypeId, bool singlesAllowed) {
    if (dataTypeId == -1 || VELSimCommon::getDTOverrideFlag(block) == VELSimCommon::DSP_DT_OVERRIDE_OFF) {
        return dataTypeId;
    }
    return getOverrideDataTypeId(block, singlesAllowed);
}
