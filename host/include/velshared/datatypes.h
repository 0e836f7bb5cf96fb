// Data types: fixed-point ids from attributes, word and fraction lengths of
// any id, the model's data-type override, production-hardware sizes and the
// supported-type masks.
#pragma once

#include "callbackbridge/types.h"
#include "velnumeric/OverrideDType.h"
#include "velshared/params.h"

class fxpBlockProperties;

namespace VELSimCommon {

// The model-wide data-type override.
enum DSP_DT_OVERRIDE_FLAG : int {
    DSP_DT_OVERRIDE_OFF = 0,
    DSP_DT_OVERRIDE_TRUE_DOUBLES = 1,
    DSP_DT_OVERRIDE_TRUE_SINGLES = 2,
    DSP_DT_OVERRIDE_SCALED_DOUBLES = 3,
};
DSP_DT_OVERRIDE_FLAG getDTOverrideFlag(SysObjAdaptorSFun* block);


// The id of (signed, wl, fl): 2..7 for fl 0 and wl 8, 16 or 32; otherwise a
// registered fixed-point id (>= 9; the same attributes give the same id).
// wl outside 1..128 records velshared::system::fixptWordLengthInvalid and
// gives -1. overrideMode 2 is never overridden; 0 follows the model's
// true-doubles and true-singles override.
int dspGetFixPtDataTypeIDFromAttribs(SysObjAdaptorSFun* block, int isSigned, int wl, int fl, int overrideMode);
// The same result; the properties and the trailing arguments are accepted and ignored.
int dspGetFixPtDataTypeIDFromAttribsLocal(SysObjAdaptorSFun* block, int isSigned, unsigned wl, int fl,
                                          fxpBlockProperties& properties, int, int fixPtDataTypeOverride);
// Registers the type and sets it on output port; srcPort is recorded only.
bool dspSetOutputPortFixpt(SysObjAdaptorSFun* block, int port, int wl, int fl, int isSigned, int overrideMode,
                           int srcPort);

// Word length, fraction length and signedness (1 signed) of any known id:
// double 64/0/1, single 32/0/1, integers 8..32/0, boolean 1/0/0, fixed point
// as registered; 0 for an unknown or open id.
int dspGetDataTypeWordLength(SysObjAdaptorSFun* block, int id);
int dspGetDataTypeFracLength(SysObjAdaptorSFun* block, int id);
int dspGetDataTypeSignedStatus(SysObjAdaptorSFun* block, int id);
int dspGetInputPortWordLength(SysObjAdaptorSFun* block, int port);
int dspGetInputPortFracLength(SysObjAdaptorSFun* block, int port);
int dspGetInputPortSignedStatus(SysObjAdaptorSFun* block, int port);
int dspGetOutputPortWordLength(SysObjAdaptorSFun* block, int port);
int dspGetOutputPortFracLength(SysObjAdaptorSFun* block, int port);

// The smallest production-hardware integer size (char, short, int, long)
// that holds wl bits; false when wl exceeds the largest.
bool dspGetAvailableProdHWWordLength(SysObjAdaptorSFun* block, unsigned wl, unsigned& result);
void dspFxpBlockProp_SetSFunOrZab(fxpBlockProperties* properties, SysObjAdaptorSFun* block);
bool dspNeedToCheckHWImplementationSettings(SysObjAdaptorSFun* block);

// Mask bits of dspIsDataTypeSupported: bit i (0..8) admits built-in id i.
enum : unsigned {
    DSP_SUPPORT_SIGNED_FIXPT = 1u << 9,     // registered signed binary-point fixed point
    DSP_SUPPORT_UNSIGNED_FIXPT = 1u << 10,  // registered unsigned binary-point fixed point
    DSP_SUPPORT_WIDE_FIXPT = 1u << 11,      // wider than 64 bits: never registered
    DSP_SUPPORT_SLOPE_BIAS_FIXPT = 1u << 13,  // slope and bias scaling: never registered
    DSP_SUPPORT_SCALED_DOUBLE = 1u << 14,   // scaled doubles: never registered
};
// direction 0 input, 1 output. reportMode 0 reports
// velshared::system::dataTypeNotSupported on refusal, with the types the
// mask admits beside it ("the port takes double, single or signed fixed
// point"). An open id (-1) passes.
bool dspIsDataTypeSupported(SysObjAdaptorSFun* block, int id, ProductPrefix prefix, int direction,
                            const char* portName, unsigned mask, int reportMode);
// id 0 or 1: every port whose type is open gets it. Any other id reports
// velshared::system::onlyDoubleOrSingleSupported and gives false.
bool checkAndSetAllPortsToDblOrSngl(SysObjAdaptorSFun* block, int id);

}  // namespace VELSimCommon
