// The check of the modulation order M shared by every modulation block.
#pragma once

#include "callbackbridge/types.h"
#include "messages/BaseMsgID.h"
#include "velshared/checkers.h"

// The largest M any modulation block accepts: every reader truncates M to a
// 32-bit integer and sizes tables from it.
inline constexpr double kMaxMaryNumber = 1073741824.0;  // 2^30

// Real integer scalar greater than 1.
VELSimCommon::dspParamCheckerID initIntegerMChecker();
// Real scalar, an integer power of two, at least 2.
VELSimCommon::dspParamCheckerID initPowerOfTwoMChecker();

// comm::system::bitOutMNotPow2 when output is set, else bitInMNotPow2,
// naming dialog parameter paramIndex by its field.
void raiseBitModeMNotPow2(SysObjAdaptorSFun* block, int paramIndex, const resource_core::BaseMsgID& field,
                          bool output);

// Checks dialog parameter paramIndex as M (nothing in simulation mode 1 when
// it is empty). Above 2^30: comm::system::maryTooLarge, nothing else. With
// bitMode: a power of two >= 2, else raiseBitModeMNotPow2(bitOutput). Without:
// an integer > 1 (maryWrongTypeOrVal), and with grayMapping also a power of
// two (grayMNotPow2). One refusal, one message: the first rule M breaks.
void checkMaryNumber(SysObjAdaptorSFun* block, int paramIndex, bool bitMode, bool grayMapping, bool bitOutput);
