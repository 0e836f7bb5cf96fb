// Attribute handles and values of own storage for the fixed-point caches,
// with the dialog's rounding and overflow.
#pragma once

#include "callbackbridge/types.h"
#include "fixpt/qam_fixpt_types.h"
#include "foundation/owned_fixpt.h"
#include "numformat/FxpModes.h"
#include "velnumeric/DSPDataAttributesHandle.h"

struct QamFixptModes {
    fxpModeOverflow_tag overflow;
    fxpModeRounding_tag rounding;
};

// Rounding from parameter 8, overflow from parameter 9.
QamFixptModes readFixptModes(SysObjAdaptorSFun* block);

// A handle by field name: own format `own`, products `prod`, sums `acc`,
// labels "Product output" and "Accumulator", no data-type override.
VELDSPFixpt::DSPDataAttributesHandle ownValueHandle(SysObjAdaptorSFun* block, const char* label, bool isComplex,
                                                    bool isSigned, WordFrac own, WordFrac acc, WordFrac prod,
                                                    QamFixptModes modes);

// owner := one element of own storage of handle h (memoryAllocationFailed
// and false when it cannot be made).
bool makeOwnValue(SysObjAdaptorSFun* block, OwnedFixpt& owner, const VELDSPFixpt::DSPDataAttributesHandle& h);
