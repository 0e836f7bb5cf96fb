// The 36 dialog parameters of the general QAM demodulator: indices, the
// choices they make and the sizes derived from the constellation.
#pragma once

#include "callbackbridge/types.h"
#include "messages/BaseMsgID.h"

inline constexpr int kNumQamDemodParams = 36;

enum QamDemodParam : int {
    kParamConstellationRe = 0,   // real parts of the M points
    kParamConstellationIm = 1,   // imaginary parts, same length
    kParamOutputForm = 2,        // 1 bits, 2 integers
    kParamDecisionType = 3,      // 1 hard, 2 exact LLR, 3 approximate LLR
    kParamVarianceSource = 4,    // 1 dialog, 2 input port 1
    kParamNoiseVariance = 5,     // real positive scalar (tunable for a soft decision from the dialog)
    kParamBitOutputType = 6,     // popup 1..11
    kParamIntOutputType = 7,     // popup 1..10
    kParamRounding = 8,
    kParamOverflow = 9,
    kParamConstellationMode = 10,
    kParamConstellationWordLength = 11,
    kParamOutputMode = 33,
};

inline constexpr unsigned kQamDemodOptions = 0x21281002u;

// The fragment that names parameter index in messages, as the block's page
// names it ("Constellation, imaginary parts", "Accumulator 1 mode"); index is
// 0 to 35.
const resource_core::BaseMsgID& qamParamField(int index);

// Popups, truncated (0 when empty).
int getDecisionTypeParam(SysObjAdaptorSFun* block);
int getVarianceSourceParam(SysObjAdaptorSFun* block);
bool isBitOutput(SysObjAdaptorSFun* block);
// Bit output with the exact or the approximate ratio.
bool isSoftDecision(SysObjAdaptorSFun* block);
bool isExactLlr(SysObjAdaptorSFun* block);
bool isApproxLlr(SysObjAdaptorSFun* block);
// A soft decision with the variance from the dialog.
bool hasDialogVariance(SysObjAdaptorSFun* block);
// Input port 1 carries the variance (never in simulation mode 1 while
// parameter 3, 2 or 4 is empty).
bool hasVariancePort(SysObjAdaptorSFun* block);
// M: the element count of parameter 0.
int getNumPoints(SysObjAdaptorSFun* block);
// Bits of M - 1 (1 when M < 2).
int getQamBitsPerSymbol(SysObjAdaptorSFun* block);
// Bits of one output element: 1 for bit output, else the bits of M - 1
// (M taken as 2 when the constellation is empty).
int getQamMinOutputWordLength(SysObjAdaptorSFun* block);
// comm::system::fixedPtNotSupDecisType naming parameter 3, with its value
// and the type of input port beside the text.
void refuseDecisionTypeForFixptInput(SysObjAdaptorSFun* block, int port);
// The output type the dialog asks for (-1, open, for a soft decision).
int getDialogOutputDataTypeId(SysObjAdaptorSFun* block);
