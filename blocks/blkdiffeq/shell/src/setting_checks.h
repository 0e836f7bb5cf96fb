// The table-driven checks of the fixed-point settings in the dialog.
#pragma once

#include "callbackbridge/types.h"
#include "messages/BaseMsgID.h"
#include "velshared/checkers.h"

namespace diffeq {

// The word-length (W) and fraction-length (F) checkers of the dialog.
struct LengthCheckers {
    VELSimCommon::dspParamCheckerID word;
    VELSimCommon::dspParamCheckerID fraction;
};
LengthCheckers makeLengthCheckers();

// A word length passes W; a fraction length passes F and lies within
// ±kMaxDialogFracLength. Both are silent: the caller raises its message.
bool wordLengthPasses(SysObjAdaptorSFun* block, const LengthCheckers& checkers, int index,
                      const resource_core::BaseMsgID& fragment);
bool fracLengthPasses(SysObjAdaptorSFun* block, const LengthCheckers& checkers, int index,
                      const resource_core::BaseMsgID& fragment);

// The five data-type settings (the mode one of its codes, else
// velshared::system::paramCheckFailed naming them: coefficient 0, 1, 2;
// product output 0, 2; accumulator 0, 2, 3; state and output 0, 2, 4; then
// word length and fraction length), each false with its message pending.
bool checkCoefficientSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers);
bool checkProductOutputSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers);
bool checkAccumulatorSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers);
bool checkStateSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers);
bool checkOutputSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers);

// The three integer modes 1..3 with their lengths.
bool checkTapSumSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers);
bool checkMultiplicandSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers);
bool checkSectionIOSettings(SysObjAdaptorSFun* block, const LengthCheckers& checkers);

}  // namespace diffeq
