// Checks of the fixed-point dialog settings: the data-mode popups and the
// word and fraction lengths the dialog gives.
#pragma once

#include "callbackbridge/types.h"

// Each mode popup within its range, else its *ModeWrong message with the
// largest valid choice, then the rounding popup within 1..7; the first
// failure ends the checks.
void checkFixptPopups(SysObjAdaptorSFun* block);
// A soft decision's rounding and mode popups, which its checks leave
// unranged, real: else velshared::system::paramCheckFailed ("... must be
// real") naming the first complex one.
void checkSoftDecisionModesReal(SysObjAdaptorSFun* block);
// The rounding and overflow popups, which every emit reads whatever the
// input (the overflow popup: 1 wrap, any other value saturate), real
// numeric scalars, not NaN; else velshared::system::paramCheckFailed naming
// the first that is not.
void checkRoundingAndOverflowModes(SysObjAdaptorSFun* block);
// Word lengths in [2, 128] and positive integer fraction lengths of the
// signals set from the dialog; the first failure ends the checks.
void checkFixptParams(SysObjAdaptorSFun* block);
