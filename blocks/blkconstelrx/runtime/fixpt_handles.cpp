/*
 * Reads the dialog's rounding and overflow, packs the formats of one value into an attribute
 * handle, and makes a one-element value from such a handle. Both fixed-point starts use the three
 * in that order, so the scratch values of a cache share one pair of modes.
 */
#include "runtime/fixpt_handles.h"

#include <cstdint>

#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/fixpt_mode_codes.h"
#include "params/qam_demod_params.h"
#include "velnumeric/FixptFactory.h"

using VELDSPFixpt::DSPDataAttributesFields;
using VELDSPFixpt::DSPDataAttributesHandle;

QamFixptModes readFixptModes(SysObjAdaptorSFun* block) {
    const auto popup = [block](int index) {
        return readTruncatedParam(block, index, qamParamField(index));
    };
    return {static_cast<fxpModeOverflow_tag>(mapOverflowMode(popup(kParamOverflow))),
            static_cast<fxpModeRounding_tag>(mapRoundingMode(popup(kParamRounding)))};
}

// The three WordFrac arguments come as own, accumulator, product; they share one type, so swapping
// the last two compiles and silently changes the formats of sums and products.
DSPDataAttributesHandle ownValueHandle(SysObjAdaptorSFun* block, const char* label, bool isComplex, bool isSigned,
                                       WordFrac own, WordFrac acc, WordFrac prod, QamFixptModes modes) {
    DSPDataAttributesFields f;
    f.wordLength = static_cast<std::uint32_t>(own.wl);
    f.fracLength = own.fl;
    f.prodWordLength = static_cast<std::uint32_t>(prod.wl);
    f.prodFracLength = prod.fl;
    f.accumWordLength = static_cast<std::uint32_t>(acc.wl);
    f.accumFracLength = acc.fl;
    f.block = block;
    f.overflow = modes.overflow;
    f.rounding = modes.rounding;
    f.isComplex = isComplex;
    f.isSigned = isSigned;
    f.label = label;
    f.override = VELSimCommon::DT_OVERRIDE_OFF;
    return DSPDataAttributesHandle(f);
}

bool makeOwnValue(SysObjAdaptorSFun* block, OwnedFixpt& owner, const DSPDataAttributesHandle& h) {
    // No data pointer is passed, unlike the port and parameter views, which wrap memory that
    // already exists.
    return takeMadeValue(block, owner, VELDSPFixpt::FixptFactory::createFixpt(h, 1, 0));
}
